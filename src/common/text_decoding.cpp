/*
 * Chooses one decoder for a body. A byte-order mark is checked first and cut off, then the charset
 * label is looked up; UTF-8 and unknown labels go to utf8_lossy, other encodings to ICU. If ICU
 * fails, the bytes are read as UTF-8, so the caller gets text and no error.
 */
#include "common/text_decoding.h"

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <memory>

#include "common/encoding_labels.h"
#include "common/utf8_text.h"

namespace morvanta::http {
namespace {

std::string decode_with_icu(std::string_view bytes, const char* converter_name) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(converter_name, &status);
  if (U_FAILURE(status)) return utf8_lossy(bytes);
  std::unique_ptr<UConverter, decltype(&ucnv_close)> owned(converter, ucnv_close);
  // Unmappable and malformed input becomes U+FFFD.
  const UChar replacement[] = {0xFFFD};
  ucnv_setSubstString(converter, replacement, 1, &status);
  // ICU functions return at once when status already holds a failure, so a refused substitution
  // string must not carry over into the conversion.
  status = U_ZERO_ERROR;
  icu::UnicodeString text(bytes.data(), static_cast<int32_t>(bytes.size()), converter, status);
  if (U_FAILURE(status)) return utf8_lossy(bytes);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

std::string decode_text(std::string_view bytes, std::optional<std::string_view> charset) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return utf8_lossy(bytes.substr(3));
  if (bytes.starts_with("\xFE\xFF")) return decode_with_icu(bytes.substr(2), "UTF-16BE");
  if (bytes.starts_with("\xFF\xFE")) return decode_with_icu(bytes.substr(2), "UTF-16LE");
  const char* converter = charset ? converter_for_label(*charset) : nullptr;
  if (!converter || std::string_view(converter) == "UTF-8") return utf8_lossy(bytes);
  return decode_with_icu(bytes, converter);
}

}  // namespace morvanta::http
