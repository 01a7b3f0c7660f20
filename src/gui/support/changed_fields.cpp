/*
 * Asks whether pending changes should be taken over and reports whether the caller may go on. Yes
 * runs save and passes on its result, No drops the changes and returns true, and Cancel returns
 * false.
 */
#include "support/changed_fields.h"

#include "support/user_prompt.h"

namespace lexora {

bool takeOrDropChanges(UserPrompt &prompt, const QString &caption, const std::function<bool()> &save)
{
    switch (prompt.question(caption, QStringLiteral("Sollen die Änderungen übernommen werden?"),
                            UserPrompt::Buttons::YesNoCancel)) {
    case UserPrompt::Answer::Yes:
        return save();
    case UserPrompt::Answer::No:
        return true;
    case UserPrompt::Answer::Cancel:
    case UserPrompt::Answer::Discard: // not offered
    case UserPrompt::Answer::KeepBoth: // not offered
        return false;
    }
    return false;
}

} // namespace lexora
