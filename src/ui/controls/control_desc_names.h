#pragma once
// Short names for the columns of the control descriptor tables, so each table reads as one row
// per control. A table file says `using namespace desc;` inside its own anonymous namespace.
#include "ui/controls/control_builder.h"

namespace desc {

constexpr ControlKind TC = ControlKind::TabControl;
constexpr ControlKind TP = ControlKind::TabPage;
constexpr ControlKind GR = ControlKind::Grid;
constexpr ControlKind GB = ControlKind::GroupBox;
constexpr ControlKind PN = ControlKind::Panel;
constexpr ControlKind LB = ControlKind::Label;
constexpr ControlKind LL = ControlKind::LinkLabel;
constexpr ControlKind TB = ControlKind::TextBox;
constexpr ControlKind CO = ControlKind::ComboBox;
constexpr ControlKind CB = ControlKind::CheckBox;
constexpr ControlKind RB = ControlKind::RadioButton;
constexpr ControlKind BT = ControlKind::Button;
constexpr ControlKind PB = ControlKind::PictureBox;
constexpr unsigned T = Tracked;
constexpr unsigned H = StartHidden;
constexpr unsigned S = Stretch;
constexpr unsigned TL = Tail;
constexpr unsigned PW = Password;
constexpr unsigned TOP = Top;
constexpr ChildLayout F = ChildLayout::Form;
constexpr ChildLayout HB = ChildLayout::HBox;
constexpr ChildLayout VB = ChildLayout::VBox;

} // namespace desc
