#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace lexora {

// How the core talks to the user without knowing about windows. The GUI answers with message
// boxes and input boxes; lexora-cli with the terminal; tests script the answers.
class UserPrompt {
public:
    enum class Icon { Information, Warning, Error, Question };
    enum class Answer { Yes, No, Cancel, Discard, KeepBoth };
    // YesNoDiscard: the third answer ("Verwerfen") lets go of something kept for later.
    // YesNoKeepBoth: the third answer ("Beide behalten") keeps what is there and takes the new
    // one beside it.
    enum class Buttons { YesNo, YesNoCancel, YesNoDiscard, YesNoKeepBoth };
    // The answer to a question that may come for many things in a row, and whether it holds
    // for all that follow ("Für alle").
    struct Decision {
        Answer answer;
        bool forAll = false;
    };

    virtual ~UserPrompt() = default;

    // A modal message with caption and icon.
    virtual void message(Icon icon, const QString &caption, const QString &text) = 0;
    // A question; the answer is one of its buttons' (Cancel only with YesNoCancel, Discard only
    // with YesNoDiscard; closing the box is Cancel or No). Questions before something
    // that cannot be undone (deleting, uninstalling) show the warning icon.
    virtual Answer question(const QString &caption, const QString &text, Buttons buttons,
                            Icon icon = Icon::Question) = 0;
    // A question that may come for many things in a row, with the choice to let the answer hold
    // for the rest. A prompt that cannot offer the choice asks question() each time.
    virtual Decision questionForAll(const QString &caption, const QString &text, Buttons buttons)
    {
        return {question(caption, text, buttons), false};
    }
    // Asks for a password (Windows-1252 bytes). An empty result means refused or cancelled.
    virtual QByteArray password(const QString &caption, const QString &prompt) = 0;
    // An input box preset with preset: the text entered, nullopt when cancelled. A prompt that
    // cannot ask (a script) cancels.
    virtual std::optional<QString> input(const QString & /*caption*/, const QString & /*prompt*/,
                                         const QString & /*preset*/)
    {
        return std::nullopt;
    }
};

} // namespace lexora
