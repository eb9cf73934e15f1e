/*
 * Turns an error into one line of text by its kind: Status shows only the number, the other kinds
 * put a fixed phrase before the message.
 */
#include "common/http_error.h"

namespace morvanta::http {

std::string HttpError::display() const {
  switch (kind) {
    case Kind::Builder:
      return "error building request: " + message;
    case Kind::Timeout:
      return "operation timed out: " + message;
    case Kind::Connect:
      return "error connecting: " + message;
    case Kind::Transfer:
      return "error sending request: " + message;
    case Kind::Status:
      return "HTTP status " + std::to_string(status);
    case Kind::Decode:
      return "error decoding response body: " + message;
    case Kind::TooLarge:
      return "response body too large: " + message;
  }
  // Reached only if kind holds a value outside the enumerators.
  return message;
}

}  // namespace morvanta::http
