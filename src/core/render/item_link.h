#pragma once

#include "database/model.h"

namespace lexora {

// The address by which an item's page links to another item, found by its name: "lexora-item:"
// followed by the name's UTF-8 bytes, percent-encoded, so that the address is plain ASCII in
// any page and a name with quotes or ">" cannot end the attribute or a placeholder.
Text itemLinkAddress(const Text &name);

} // namespace lexora
