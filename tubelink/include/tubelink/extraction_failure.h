#pragma once

#include <cstdint>
#include <string>

#include "tubelink/unavailable_reason.h"

namespace tubelink {

// What went wrong while getting data out of the service.
struct ExtractionFailure {
  enum class Kind : std::uint8_t {
    Unavailable,
    NotFound,
    BadRequest,
    InvalidData,
    Deobfuscation,
    Botguard,
    WrongResult,
    Redirect,
    DeserializationWarnings,
  };

  Kind kind = Kind::InvalidData;
  UnavailableReason reason = UnavailableReason::Unplayable;  // Unavailable only
  std::string id;                                            // NotFound only
  std::string msg;                                           // the text of every kind but DeserializationWarnings

  static ExtractionFailure unavailable(UnavailableReason reason, std::string msg);
  static ExtractionFailure not_found(std::string id, std::string msg);
  static ExtractionFailure bad_request(std::string msg);
  static ExtractionFailure invalid_data(std::string msg);
  static ExtractionFailure deobfuscation(std::string msg);
  static ExtractionFailure botguard(std::string msg);
  static ExtractionFailure wrong_result(std::string msg);
  static ExtractionFailure redirect(std::string msg);
  static ExtractionFailure deserialization_warnings();

  std::string display() const;
  std::string debug() const;
  bool operator==(const ExtractionFailure&) const = default;
};

}  // namespace tubelink
