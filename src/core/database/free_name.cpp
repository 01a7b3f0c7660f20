#include "database/free_name.h"

namespace lexora {

Text freeName(const Text &name, NumberPlace place, const std::function<bool(const Text &)> &taken)
{
    if (!taken(name))
        return name;
    const qsizetype dot = place == NumberPlace::BeforeExtension ? name.lastIndexOf('.') : -1;
    const qsizetype split = dot > 0 ? dot : name.size();
    for (int n = 2;; ++n) {
        const Text candidate = name.left(split) + " (" + Text::number(n) + ")" + name.mid(split);
        if (!taken(candidate))
            return candidate;
    }
}

} // namespace lexora
