#pragma once

#include <QColor>
#include <QFontDialog>

class QLineEdit;

namespace lexora {

// The font dialog of "Anzeigeeigenschaften": Qt's font dialog with the font's colour beside
// the font ("Farbe...", a colour dialog), as the code fields keep one, and the style names in
// German where Qt's translation has them ("Fett" for "Bold").
class FontColourDialog : public QFontDialog {
    Q_OBJECT

public:
    FontColourDialog(const QFont &font, const QColor &colour, QWidget *parent = nullptr);

    QColor colour() const { return m_colour; }
    // Whether a colour was chosen; if not, the setting keeps its own (a system colour, too).
    bool colourChosen() const { return m_colourChosen; }
    void setColour(const QColor &colour);

    // "Bold Italic" as "Fett Kursiv": each word of a style name that Qt's translation knows.
    static QString germanStyleName(const QString &style);

private:
    void chooseColour();
    // The sample text in the colour.
    void showColour();
    void showStylesInGerman();

    QColor m_colour;
    bool m_colourChosen = false;
    QLineEdit *m_sample = nullptr;
};

} // namespace lexora
