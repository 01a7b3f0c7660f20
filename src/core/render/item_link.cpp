#include "render/item_link.h"

#include "database/win1252.h"

namespace lexora {

namespace {

constexpr QByteArrayView kScheme = "lexora-item";

} // namespace

Text itemLinkAddress(const Text &name)
{
    return kScheme.toByteArray() + ':' + win1252::toUtf8(name).toPercentEncoding();
}

std::optional<Text> linkedItemName(const QUrl &address)
{
    if (address.scheme() != QLatin1StringView(kScheme))
        return std::nullopt;
    // The path as the page wrote it (the engine may have encoded more or fewer characters, and
    // decoding takes either); a "#" the name had is encoded, so a fragment is the page's own.
    const QByteArray encoded = address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveQuery | QUrl::RemoveFragment);
    return win1252::fromUtf8(QByteArray::fromPercentEncoding(encoded));
}

const Node *findLinkedItem(const Database &db, const Text &name)
{
    for (const Node *node : db.preorder())
        if (node->isItem() && node->name() == name)
            return node;
    return nullptr;
}

} // namespace lexora
