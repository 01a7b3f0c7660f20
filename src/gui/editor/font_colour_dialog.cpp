#include "editor/font_colour_dialog.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHash>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <optional>

namespace lexora {

namespace {

// The style list shows German names; its entries stay the font's own, by which the dialog
// finds the font.
class GermanStyleDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return FontColourDialog::germanStyleName(value.toString());
    }
};

} // namespace

FontColourDialog::FontColourDialog(const QFont &font, const QColor &colour, QWidget *parent)
    : QFontDialog(font, parent), m_colour(colour)
{
    setObjectName(QStringLiteral("FontDialog"));
    setOption(QFontDialog::DontUseNativeDialog);
    for (QLineEdit *edit : findChildren<QLineEdit *>()) {
        if (qobject_cast<QGroupBox *>(edit->parentWidget()))
            m_sample = edit;
    }
    if (auto *buttons = findChild<QDialogButtonBox *>()) {
        QPushButton *choose = buttons->addButton(QStringLiteral("&Farbe..."),
                                                 QDialogButtonBox::ActionRole);
        choose->setObjectName(QStringLiteral("Button_Colour"));
        choose->setAccessibleName(QStringLiteral("Farbe"));
        connect(choose, &QPushButton::clicked, this, &FontColourDialog::chooseColour);
    }
    showStylesInGerman();
    showColour();
}

void FontColourDialog::setColour(const QColor &colour)
{
    m_colour = colour;
    m_colourChosen = true;
    showColour();
}

void FontColourDialog::showColour()
{
    if (m_sample) {
        QPalette palette = m_sample->palette();
        palette.setColor(QPalette::Text, m_colour);
        m_sample->setPalette(palette);
    }
}

void FontColourDialog::chooseColour()
{
    QColorDialog dialog(m_colour, this);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowTitle(QStringLiteral("Farbe"));
    if (dialog.exec() == QDialog::Accepted)
        setColour(dialog.selectedColor());
}

void FontColourDialog::showStylesInGerman()
{
    // The family, the style and the size each have a read-only field above their list, which
    // passes the focus on to it; the style's is the second.
    QList<std::pair<QLineEdit *, QListView *>> fields;
    for (QLineEdit *edit : findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly)) {
        if (auto *list = qobject_cast<QListView *>(edit->focusProxy()))
            fields.append({edit, list});
    }
    if (fields.size() < 2)
        return;
    auto [edit, list] = fields[1];
    list->setItemDelegate(new GermanStyleDelegate(list));
    const auto showCurrent = [edit = edit, list = list] {
        edit->setText(germanStyleName(list->currentIndex().data().toString()));
    };
    // After the dialog's own handling, which writes the font's name into the field.
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, edit, showCurrent,
            Qt::QueuedConnection);
    showCurrent();
}

QString FontColourDialog::germanStyleName(const QString &style)
{
    // Font files spell the same styles in several ways: "ExtraLight", "SemiBold", "Regular".
    QString spaced;
    for (qsizetype i = 0; i < style.size(); ++i) {
        if (i > 0 && style[i].isUpper() && style[i - 1].isLower())
            spaced += u' ';
        spaced += style[i];
    }
    static const QHash<QString, QString> synonyms{
        {QStringLiteral("Regular"), QStringLiteral("Normal")},
        {QStringLiteral("Book"), QStringLiteral("Normal")},
        {QStringLiteral("Roman"), QStringLiteral("Normal")},
        {QStringLiteral("Semi Bold"), QStringLiteral("Demi Bold")},
    };
    const auto translated = [](const QString &name) -> std::optional<QString> {
        const QString source = synonyms.value(name, name);
        const QByteArray utf8 = source.toUtf8();
        const QString text = QCoreApplication::translate("QFontDatabase", utf8.constData());
        if (text == source && source == name)
            return std::nullopt;
        return text;
    };
    // Whole names first ("Demi Bold", "Extra Light"), then word by word.
    if (const std::optional<QString> whole = translated(spaced))
        return *whole;
    QStringList words = spaced.split(u' ', Qt::SkipEmptyParts);
    for (QString &word : words)
        word = translated(word).value_or(word);
    return words.join(u' ');
}

} // namespace lexora
