/*
 * Turns one download step into JSON with an event name and, for the start and each chunk, a data
 * object holding that step's one number.
 */
#include "shell/updater/update_progress.h"

#include "common/json_write.h"

namespace morvanta {

std::string write_update_progress(const UpdateProgress& progress) {
  switch (progress.kind) {
    case UpdateProgress::Kind::Started: {
      std::string out = R"({"event":"Started","data":{"contentLength":)";
      json::write_optional(out, progress.contentLength, json::write_u64);
      return out + "}}";
    }
    case UpdateProgress::Kind::Progress: {
      std::string out = R"({"event":"Progress","data":{"chunkLength":)";
      json::write_u64(out, progress.chunkLength);
      return out + "}}";
    }
    case UpdateProgress::Kind::Finished: return R"({"event":"Finished"})";
  }
  // Reached when kind holds none of the enumerators.
  return "null";
}

}  // namespace morvanta
