#pragma once
// Captions and choice entries kept by their English default, so that a language change can put
// the new text on them and the page logic can keep working with the English texts.
//
// A control remembers the English default of the caption it shows and the text put there. When
// something else later writes the control's text directly (a status label showing "CONNECTED",
// a device value), that text is its own: captionEnglish() returns it as it is and a language
// change leaves it alone.
//
// Captions: labels, buttons (push, check, radio), group boxes, tab pages (their tab's text).
#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

namespace texts {

// The property holding a tab page's caption, also while the page is out of its tab control (the
// control builder re-adds removed pages with it).
inline constexpr char kTabCaptionProperty[] = "caption";

// Puts `text` on the control as the caption whose English default is `english`. With `follows`,
// retranslateCaptions() replaces it with the active text of `english` after a language change
// (captions a page sets at run time); without, the control's owner re-captions it (the control
// builder's per-section captions).
void putCaption(QWidget* w, const QString& english, const QString& text, bool follows = false);

// The caption in the active language (texts::translate; a default followed by a blank and a
// number, "User Code 7", translates the part before the number), following later language
// changes. Choice entries are translated the same way.
void setCaption(QWidget* w, const QString& english);

// The text the control shows as its caption (a tab page: its tab's text).
QString captionText(const QWidget* w);

// The English default of the shown caption, or the shown text itself when it was not put there
// by putCaption/setCaption.
QString captionEnglish(const QWidget* w);

// Fills a choice box with the active texts of English entries (current index -1 afterwards,
// signals as QComboBox::clear/addItems give them).
void setChoiceItems(QComboBox* box, const QStringList& english);

// The English entry at `index` (the entry's own text for an entry not filled by setChoiceItems).
QString choiceEnglish(const QComboBox* box, int index);
QStringList choiceEnglishItems(const QComboBox* box);
// The first entry whose English default is `english`, or -1.
int findChoiceEnglish(const QComboBox* box, const QString& english);

// After a language change: every following caption and every English-keyed choice entry under
// root (root included) gets the active text of its English default. Signals of the choice boxes
// are blocked meanwhile: a language change is no edit of the configuration.
void retranslateCaptions(QWidget* root);

} // namespace texts
