#pragma once
// The Zerkin page names its mobile network "2G/3G" where the other communicator pages say "GPRS"
// or "GSM": captions, choice entries and tab titles under the communicator tab control.
class QWidget;

// With `zerkin`, every shown text under `root` that holds "GPRS" or "GSM" takes "2G/3G" in its
// place; without, such texts are put back to their active-language default.
void applyNetworkCaptions(QWidget* root, bool zerkin);
// One text as the Zerkin page shows it.
class QString;
QString zerkinNetworkText(const QString& text);
