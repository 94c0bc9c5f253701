/*
 * Walks the widgets below a root and rewrites the captions that name the mobile network. Whether a
 * text is touched depends on its English source, not on what is shown at the moment, so a second
 * run with either value of the flag starts from the same place. The replacement itself works on
 * the translated text.
 */
#include "pages/communicators/ui/network_captions.h"

#include "texts/text_tables.h"
#include "texts/ui/caption_texts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QString>
#include <QTabWidget>

namespace {

bool namesNetwork(const QString& english) {
    return english.contains(QLatin1String("GPRS")) || english.contains(QLatin1String("GSM"));
}

QString shown(const QString& english, bool zerkin) {
    const QString text = texts::translate(english);
    return zerkin ? zerkinNetworkText(text) : text;
}

} // namespace

// Case-sensitive, and both passes run over the same string: with "2G/3G" untranslated, "GSM/GPRS"
// becomes "2G/3G/2G/3G".
QString zerkinNetworkText(const QString& text) {
    QString out = text;
    const QString g = texts::translate("2G/3G");
    out.replace(QLatin1String("GPRS"), g);
    out.replace(QLatin1String("GSM"), g);
    return out;
}

void applyNetworkCaptions(QWidget* root, bool zerkin) {
    if (!root) return;
    // findChildren returns descendants, so a caption on the root itself stays as it is.
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w)) {
            const QString english = texts::captionEnglish(w);
            if (namesNetwork(english)) texts::putCaption(w, english, shown(english, zerkin));
        } else if (auto* box = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < box->count(); ++i) {
                const QString english = texts::choiceEnglish(box, i);
                if (namesNetwork(english)) box->setItemText(i, shown(english, zerkin));
            }
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                // The English title is looked up through the page widget, while the shown title
                // belongs to the tab control.
                const QString english = texts::captionEnglish(tabs->widget(i));
                if (namesNetwork(english)) tabs->setTabText(i, shown(english, zerkin));
            }
        }
    }
}
