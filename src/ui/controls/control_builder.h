#pragma once
// Builds widgets from descriptor tables: one row per control with its objectName, kind, parent,
// caption text index and default English caption. The main window builds its outline with it and
// every page builds the leaf controls of its sections the same way, so tests and tools find each
// control by objectName and the language files can re-caption it.
#include <QHash>
#include <QObject>
#include <QSet>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QList>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class DataSet;
class DataGridView;
class QTabWidget;

enum class ControlKind {
    Panel,
    GroupBox,
    Label,
    LinkLabel,
    TextBox,
    ComboBox,
    CheckBox,
    RadioButton,
    Button,
    PictureBox,
    TabControl,
    TabPage,
    Grid, // a DataGridView; its table and columns come from the grid definitions (core/dataset)
    TreeView,
    NumericUpDown,
    ProgressBar,
};

// How a container places its children (in table order).
enum class ChildLayout { VBox, HBox, Form, Absolute };

enum ControlFlag : unsigned {
    NoFlags = 0,
    StartHidden = 1u << 0,
    Tracked = 1u << 1,   // a configuration control: its change marks the configuration changed
    StartDisabled = 1u << 2,
    Password = 1u << 3,  // text box masked with '*'
    Stretch = 1u << 4,   // takes the spare room of its parent's box layout
    Tail = 1u << 5,      // a stretch is added after this child in its parent's box layout
    Top = 1u << 6,       // a container whose children stay at its top, however tall it is
};

// The text section a caption index belongs to, in the load order of the text sections.
enum class CaptionSection { Main, Messages, Wizard, Quenta, Morvik, Lorvik, Vitrol, Wendar, Mavlet, Korvin, Zerkin, Control, Voice };

struct ControlDesc {
    const char* name;           // objectName
    ControlKind kind;
    const char* parent;         // objectName of the parent control; "" = the builder's root
    int textIndex;              // line of the caption in the table's text section; -1: the caption
                                // is found by its English default (texts::sectionLines)
    const char* text;           // default English caption (tab caption for a tab page)
    unsigned flags = NoFlags;
    ChildLayout layout = ChildLayout::VBox; // for containers
    QRect geometry = {};        // position and size inside an Absolute parent
};

struct ControlTable {
    CaptionSection section;
    std::span<const ControlDesc> rows;
};

// Text of a caption by section and index; returns an empty string when the tables have none (the
// default English caption stays then).
using CaptionLookup = std::function<QString(CaptionSection section, int index)>;

// The shared change handlers every configuration control reports to.
class ChangeSink {
public:
    virtual ~ChangeSink() = default;
    virtual void TextValue_Changed(QObject* sender) = 0;
    virtual void CheckValue_Changed(QObject* sender) = 0;
    virtual void CellValue_Changed(DataGridView* grid, int row, int column) = 0;
};

class ControlBuilder {
public:
    // Controls are created under root (or under a named parent already built or registered).
    // Grids take their tables from dataSet (may be null when a table has no grid).
    explicit ControlBuilder(QWidget* root, DataSet* dataSet = nullptr);
    ~ControlBuilder();

    // Builds every row of the table in order; a parent must come before its children.
    // Returns false (and writes the error log) when a row names an unknown parent or grid.
    bool build(const ControlTable& table);

    // Makes an existing widget (e.g. a tab page built by the window outline) a parent for rows.
    void registerWidget(QWidget* widget);

    // The control of that objectName among those built or registered here: the name -> widget
    // map kept from when the controls were built (a control that is destroyed leaves it).
    QWidget* widget(const QString& name) const { return widgets_.value(name); }
    // Changes whenever a control comes into the map or goes; lists collected from built() are
    // still whole while it stays the same.
    std::uint64_t generation() const { return generation_; }
    template <class T>
    T* get(const QString& name) const { return qobject_cast<T*>(widget(name)); }

    // Puts the table texts on every control built so far (tab captions, labels, buttons, group
    // titles); a control whose text the lookup lacks gets its default English caption back.
    void applyCaptions(const CaptionLookup& lookup);

    // Puts one table text on the controls of a section that show the caption whose English
    // default is `english` (tab captions, labels, buttons, group titles, grid headers), as built
    // or as a page captioned them since (texts::setCaption). A control whose text was set
    // otherwise (a state label, a device value) keeps it. The text is kept, so controls of the
    // section built later (an outline built on demand) show it too.
    void applyCaption(CaptionSection section, const QString& english, const QString& text);
    // Between these, the applyCaption calls of one language load find the controls by section
    // and English caption through an index made at the first call (nothing re-captions the
    // controls otherwise meanwhile); outside, every call looks at every control.
    void beginCaptionLoad();
    void endCaptionLoad();

    // Connects the change events of every control flagged Tracked (and of every tracked grid) to
    // the shared handlers; call after a page has connected its own handlers.
    void wireChangeTracking(ChangeSink& sink);

    struct Built {
        QPointer<QWidget> widget;
        CaptionSection section;
        const ControlDesc* desc;
    };
    const std::vector<Built>& built() const { return built_; }

private:
    void remember(const QString& name, QWidget* widget);
    // Puts the kept table texts on the controls built from built_[first] on.
    void applyKeptCaptions(std::size_t first);
    void putCaptionOn(const Built& b, const QString& english, const QString& text);
    QWidget* create(const ControlDesc& d, QWidget* parent);
    void place(QWidget* w, const ControlDesc& d, QWidget* parent);
    static void setCaption(QWidget* w, ControlKind kind, const QString& text);

    QWidget* root_;
    DataSet* dataSet_;
    QHash<QString, QWidget*> widgets_;
    QHash<QWidget*, QWidget*> pendingFormLabel_;
    QHash<QWidget*, QWidget*> lastChild_;  // the control placed last in each container
    QSet<QWidget*> pages_;                 // tab pages built here: their controls go into their content
    QSet<QWidget*> wired_; // a Form parent's label waiting for its field
    std::vector<Built> built_;
    // The index of one caption load: section -> English caption -> controls (built_ positions).
    QHash<int, QHash<QString, QList<std::size_t>>> captionIndex_;
    bool captionLoad_ = false;
    bool captionIndexed_ = false;
    QHash<int, QHash<QString, QString>> keptCaptions_;    // English default -> table text
    std::uint64_t generation_ = 0;
    QObject guard_; // context of the destroyed connections: they end with the builder
};

// Sets the caption of a tab page in its tab control (no-op when the page is not in one). The
// caption is kept on the page, so a page that is removed gets it back when it is added again.
void setTabPageCaption(QWidget* page, const QString& text);

// The widget that holds a tab page's controls (the page scrolls it); any other widget itself.
QWidget* tabPageContent(QWidget* page);

// Tab pages that a page method or the display mode removes from their tab control and adds back.
// A removed page stays a child of its tab control (it is still found by objectName) but is no tab:
// the tab bar, the keyboard and the accessibility tree do not reach it.
QTabWidget* tabControlOf(QWidget* page);          // the tab control the page was built in
bool tabPagePresent(QWidget* page);
// Removes the page, or adds it back after the tabs present, with its caption.
void setTabPagePresent(QWidget* page, bool present);
// The pages built in a tab control, present or removed.
QList<QWidget*> tabPagesOf(QTabWidget* tabs);
// The page of a tab control whose caption is `caption`, present or removed.
QWidget* tabPageByCaption(QTabWidget* tabs, const QString& caption);
