#include "render/item_link.h"

#include "database/win1252.h"

namespace lexora {

Text itemLinkAddress(const Text &name)
{
    return "lexora-item:" + win1252::toUtf8(name).toPercentEncoding();
}

} // namespace lexora
