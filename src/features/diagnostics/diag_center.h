#pragma once
// One diagnostic window's logic, without widgets: the objects of the association tree, the tree
// of sections and groups, the read bursts of the selected node (Request_timer between bursts,
// RequestAnswer_timer when an answer is late), the answer dispatch and the layout of the selected
// node's titles and object panels. The window draws what it holds.
#include "features/diagnostics/diag_objects.h"
#include "features/diagnostics/diag_packet.h"
#include "features/diagnostics/diag_transport.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace usb {
class LinkTimer;
class TimerFactory;
} // namespace usb

namespace diag {

struct PanelGeometry {
    int X = 0, Y = 0, Width = 0, Height = 1;
    bool Visible = false;
};

// One diagnostic object of the tree.
class DCodeManagement {
public:
    DCodeManagement(const DiagObjectDef& def, int connection, int sectionPanelWidth, int unicodeBase);

    std::uint32_t Code;
    QString Section, Group;
    Placement VerticalPositioning;
    int connection;
    const DiagObjectDef& def;
    PanelGeometry ParameterWindow_panel;
    std::unique_ptr<DParamView> ParamArray;  // empty for the companion codes

    // The view's result, or the no-view text for a companion code.
    QString UpdateValues(const DItems& items, const DAvailability& availability, int answerType, const DTypes& types);
    DAvailability GetValuesAvailability() const;
    DTypes GetValuesTypes() const;
    void AddButtonForMethod();
    int height() const { return ParamArray ? ParamArray->height() : 1; }
};

struct DiagTitle {
    QString text;
    PanelGeometry geometry;
};

struct DiagTreeRoot {
    QString text;
    std::vector<QString> children;
};

class DiagnosticCenter {
public:
    struct Ports {
        std::function<SendResult(DiagReqType_e type, std::uint32_t code, std::span<const RequestArg> args)> send;
        std::function<int()> connState;      // the connection's ConnState
        std::function<bool()> tabSelected;   // this window's tab is the selected one
        std::function<int()> openFlag;       // FlOpenDiagWindow
        std::function<void()> selectTab;     // brings this window's tab to the front
        std::function<void(const QString& text)> failure;  // the "Failed. ..." box
        std::function<void()> changed;       // the window redraws from the state
        std::function<int()> unicodeBase;
    };

    static constexpr int kUsbIntervalMs = 1000;
    static constexpr int kRemoteIntervalMs = 3000;
    static constexpr int kAnswerTimeoutMs = 7000;
    static constexpr int kTitleHeight = 30;

    DiagnosticCenter(int deviceType, int connection, usb::TimerFactory& timers, Ports ports);
    ~DiagnosticCenter();

    int DeviceTipas() const { return deviceType_; }
    int ConnectionId() const { return connection_; }

    // An answer frame (checked by the transport).
    void DiagnosticParser(std::span<const std::uint8_t> frame);
    void CreateAssocTree(const DItems& codes);
    QString SearchAndUpdate(std::uint32_t code, const DItems& items, int answerType);
    void RefreshDiagnosticView();
    void HideVisibleSections();
    int IsIndexOfDiagCode(std::uint32_t code) const;  // position + 1, or 0
    void PrepareNextRequest();
    void Request_timer_Tick();
    void RequestAnswer_timer_Tick();
    void TreeList_BeforeSelect();
    // root: index into the tree's roots; child: index of a group under it, -1 for the root.
    void TreeList_AfterSelect(int root, int child);
    // The output button of row `row` of object `index` (0x401), and the Refresh of 0x102.
    void outputButton_Click(int index, int row);
    void methodButton_Click(int index);

    // The section panel's width: stacked panels follow it.
    void setSectionPanelWidth(int width);
    int sectionPanelWidth() const { return panelWidth_; }

    std::vector<std::unique_ptr<DCodeManagement>> SectionsArray;
    std::vector<DiagTitle> TitlesArray;
    std::deque<int> RequestList;
    std::vector<DiagTreeRoot> TreeList;
    struct Selection {
        int root = -1, child = -1;
    };
    std::optional<Selection> selected;
    QString welcomeText;
    bool welcomeVisible = true;
    int sectionPanelHeight = 0;
    std::size_t treeVersion = 0;  // counts the tree answers taken

    usb::LinkTimer& Request_timer() { return *requestTimer_; }
    usb::LinkTimer& RequestAnswer_timer() { return *answerTimer_; }

private:
    QString SendDiagnosticRequest(const DCodeManagement& object);
    void RefreshTreeView(const DCodeManagement& object);
    int CreateTitle(const QString& section, const QString& group, int y, std::size_t index);
    bool inSelection(const DCodeManagement& object) const;
    void changed();
    int interval() const;

    int deviceType_, connection_;
    Ports ports_;
    int panelWidth_ = 800;
    std::unique_ptr<usb::LinkTimer> requestTimer_, answerTimer_;
};

} // namespace diag
