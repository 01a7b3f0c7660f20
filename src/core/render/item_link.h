#pragma once

#include "database/model.h"

#include <QUrl>

#include <optional>

namespace lexora {

// The address by which an item's page links to another item, found by its name: "lexora-item:"
// followed by the name's UTF-8 bytes, percent-encoded, so that the address is plain ASCII in
// any page and a name with quotes or ">" cannot end the attribute or a placeholder.
Text itemLinkAddress(const Text &name);

// The item name an address of that form names; nullopt for any other address.
std::optional<Text> linkedItemName(const QUrl &address);

// The item a link names: the first item of that name in the tree's order, so that a key and
// the item of its own text under it, both named alike, lead to the item.
const Node *findLinkedItem(const Database &db, const Text &name);

} // namespace lexora
