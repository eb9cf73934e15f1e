#pragma once
// A browse target (the service's "browseEndpoint" record).

#include <optional>
#include <string>

#include "common/json_read.h"
#include "common/json_value.h"
#include "tubelink/models/page_kind.h"

namespace tubelink {

// webPageKind is filled only from a navigation endpoint's "commandMetadata".
struct BrowseEndpoint {
  std::string browseId;
  std::string params;
  std::optional<PageKind> pageKind;     // none without browseEndpointContextSupportedConfigs
  std::optional<PageKind> webPageKind;  // none without a readable commandMetadata
  bool operator==(const BrowseEndpoint&) const = default;
};

// The browse endpoint record alone (browseId, params, page type configuration).
morvanta::json::ReadResult<BrowseEndpoint> read_browse_endpoint(const morvanta::json::Value& v);

}  // namespace tubelink
