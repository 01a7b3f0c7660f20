/*
 * Turns a wanted name into one not yet used by appending " (n)" from 2 upward. freeName asks the
 * caller's predicate for each candidate in turn, while UniqueNames checks against its own set of
 * names, which only grows, and remembers per wanted name which number to try next.
 */
#include "database/free_name.h"

#include <algorithm>

namespace lexora {
namespace {

Text numbered(const Text &name, NumberPlace place, int number)
{
    // lastIndexOf gives -1 without a dot, and a dot at index 0 counts as none: with 2, "a.b.png"
    // becomes "a.b (2).png" and ".bashrc" becomes ".bashrc (2)".
    const qsizetype dot = place == NumberPlace::BeforeExtension ? name.lastIndexOf('.') : -1;
    const qsizetype split = dot > 0 ? dot : name.size();
    return name.left(split) + " (" + Text::number(number) + ")" + name.mid(split);
}

} // namespace

Text freeName(const Text &name, NumberPlace place, const std::function<bool(const Text &)> &taken)
{
    if (!taken(name))
        return name;
    for (int n = 2;; ++n) {
        const Text candidate = numbered(name, place, n);
        if (!taken(candidate))
            return candidate;
    }
}

Text UniqueNames::take(const Text &name)
{
    Text free = name;
    if (m_taken.contains(name)) {
        // Names are only ever added, so the numbers below next stay taken.
        int &next = m_nextNumber[name];
        // A counter new to the hash reads 0, so the first duplicate of "x" tries "x (2)".
        next = std::max(next, 2);
        do
            free = numbered(name, m_place, next++);
        while (m_taken.contains(free));
    }
    m_taken.insert(free);
    return free;
}

} // namespace lexora
