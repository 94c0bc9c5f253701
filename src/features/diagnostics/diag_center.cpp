/*
 * Keeps one diagnostic window in step with a device by a cycle of reads and answers. An answer
 * with code 0 and type 0 rebuilds the tree and queues a first read of each object; a value answer
 * updates the matching view, lays out the selected node again and sends the next queued read. Once
 * the queue is empty, the request timer waits one interval and then refills it, now only with the
 * objects of the selected node. RequestList and the selection hold positions in SectionsArray and
 * TreeList, so the four are reset together.
 */
#include "features/diagnostics/diag_center.h"

#include "core/error_log.h"
#include "link/usb/link_timer.h"
#include "texts/text_tables.h"

#include <algorithm>
#include <exception>

namespace diag {

namespace {

QString D(int i) { return texts::diagnostic(i); }
const QString kSendOk = QStringLiteral("Send OK");

void logFailure(const char* where, const std::exception& e) {
    ErrorToFile(QString::fromLatin1(where) + QString::fromLocal8Bit(e.what()) + " (Line: " + where + ")");
}

} // namespace

// ---- one object

DCodeManagement::DCodeManagement(const DiagObjectDef& d, int conn, int sectionPanelWidth, int unicodeBase)
    : Code(d.code), Section(D(d.section)), Group(d.group < 0 ? QString() : D(d.group)),
      VerticalPositioning(d.placement), connection(conn), def(d), ParamArray(makeView(d, unicodeBase)) {
    // A stacked panel spans the section: 775 for the initial width of 800. A panel placed beside
    // others takes its column width, capped so that one column still fits a narrow section.
    ParameterWindow_panel.Width =
        d.placement == Placement::Stacked ? sectionPanelWidth - 25 : std::min(sectionPanelWidth - 12, besideWidth(d.view));
}

QString DCodeManagement::UpdateValues(const DItems& items, const DAvailability& availability, int answerType,
                                      const DTypes& types) {
    if (!ParamArray)
        return "DataParser is not provided for specified object [" + QString::number(Code) + "]";
    return ParamArray->DataParser(items, availability, answerType, types);
}

// An object without a view, or whose view has not shown values yet, reports a single false, so
// views that depend on it treat their values as not available.
DAvailability DCodeManagement::GetValuesAvailability() const {
    if (ParamArray && ParamArray->shownValues) return *ParamArray->shownValues;
    return DAvailability{false};
}

DTypes DCodeManagement::GetValuesTypes() const { return ParamArray ? ParamArray->types : DTypes{}; }

void DCodeManagement::AddButtonForMethod() {
    if (auto* f = dynamic_cast<DParamBaseFloat*>(ParamArray.get()); f && Code == 0x102) f->AddButtonForMethod();
}

// ---- the window's logic

DiagnosticCenter::DiagnosticCenter(int deviceType, int connection, usb::TimerFactory& timers, Ports ports)
    : deviceType_(deviceType), connection_(connection), ports_(std::move(ports)), requestTimer_(timers.create()),
      answerTimer_(timers.create()) {
    // Both callbacks capture this, so the object must stay at its address. The unique_ptr members
    // rule out copying and the declared destructor suppresses the implicit move, which keeps the
    // captured pointer valid.
    requestTimer_->onTimeout = [this] { Request_timer_Tick(); };
    answerTimer_->onTimeout = [this] { RequestAnswer_timer_Tick(); };
}

// Defined here because the header only forward-declares LinkTimer, and unique_ptr needs the
// complete type to delete it.
DiagnosticCenter::~DiagnosticCenter() = default;

int DiagnosticCenter::interval() const { return connection_ == 0 ? kUsbIntervalMs : kRemoteIntervalMs; }

void DiagnosticCenter::changed() {
    if (ports_.changed) ports_.changed();
}

void DiagnosticCenter::DiagnosticParser(std::span<const std::uint8_t> frame) {
    answerTimer_->stop();
    const std::optional<DiagnosticAnsHeader_t> head = parseDiagnosticAnswerHeader(frame);
    if (!head) return;
    const auto type = std::uint32_t(head->type);
    // Reading the items is deferred to a lambda, so the payload is parsed only for the answer
    // types that carry values.
    auto items = [&] {
        DiagItemReader reader(frame);
        return reader.take(head->itemCount);
    };
    // Code 0 stands for the association tree, not for an object, so it never reaches the dispatch
    // below.
    if (head->code == 0) {
        if (type == 0) CreateAssocTree(items());
        return;
    }
    switch (type) {
    case 0:
    case 2: SearchAndUpdate(head->code, items(), int(type)); break;
    case 4:
    case 5:
        if (ports_.failure) ports_.failure(D(3) + " ID:" + QString::number(type));
        break;
    // A type 1 answer abandons the rest of the burst; the next one is built from the selection
    // after a full interval.
    case 1:
        RequestList.clear();
        answerTimer_->stop();
        requestTimer_->start(interval());
        break;
    default: break;
    }
}

void DiagnosticCenter::CreateAssocTree(const DItems& codes) {
    const bool opened = ports_.openFlag && ports_.openFlag() == 1;
    if (opened && ports_.selectTab) ports_.selectTab();
    welcomeText = D(opened ? 0 : 1) + "\n\n\n" + D(2);
    welcomeVisible = true;
    // Panels are hidden and the selection, the objects and the queue are dropped before new ones
    // are added, because old positions would point at the wrong entries of the new lists.
    HideVisibleSections();
    TreeList.clear();
    selected.reset();
    SectionsArray.clear();
    RequestList.clear();
    const int unicodeBase = ports_.unicodeBase ? ports_.unicodeBase() : 1040;
    for (const DiagItem& item : codes) {
        // The try block sits inside the loop, so an item that throws is logged and the remaining
        // codes are still taken.
        try {
            const std::uint32_t code = item.integer;
            if (item.tag != TagInteger || code == 0) continue;
            // The method code creates no object; it adds a button to the 0x102 objects created so
            // far. The list 0x102, 0x103 gives one object with a button, so 0x102 has to come
            // first.
            if (code == kMethodCode) {
                for (auto& o : SectionsArray)
                    if (o->Code == 0x102) o->AddButtonForMethod();
                continue;
            }
            if (const DiagObjectDef* def = findObjectDef(code)) {
                SectionsArray.push_back(std::make_unique<DCodeManagement>(*def, connection_, panelWidth_, unicodeBase));
                RefreshTreeView(*SectionsArray.back());
            } else {
                // An unknown code becomes a root without objects, its number in decimal: 0x999 is
                // shown as "Unknown: 2457".
                TreeList.push_back({"Unknown: " + QString::number(code), {}});
            }
        } catch (const std::exception& e) {
            logFailure("CreateAssocTree: ", e);
        }
    }
    // The first burst reads all objects, selected or not, so that views have values, and their
    // dependants an availability, before a node is opened.
    for (int i = 0; i < int(SectionsArray.size()); ++i) RequestList.push_back(i);
    ++treeVersion;
    changed();
    PrepareNextRequest();
}

// Adds a section or group only when its text is new. Objects 0x101 and 0x104 share one root and
// one child; 0x201 then adds a second child under the same root.
void DiagnosticCenter::RefreshTreeView(const DCodeManagement& o) {
    auto root = std::find_if(TreeList.begin(), TreeList.end(), [&](const DiagTreeRoot& r) { return r.text == o.Section; });
    if (root == TreeList.end()) {
        TreeList.push_back({o.Section, {}});
        // push_back may reallocate the vector, so the iterator is taken again.
        root = TreeList.end() - 1;
    }
    if (!o.Group.isEmpty() && std::find(root->children.begin(), root->children.end(), o.Group) == root->children.end())
        root->children.push_back(o.Group);
}

// Redirects a companion code to its main object, gathers what the view depends on and updates each
// object with that code. An answer for 0x403 therefore changes the view of 0x402.
QString DiagnosticCenter::SearchAndUpdate(std::uint32_t code, const DItems& items, int answerType) {
    QString result;
    try {
        const std::uint32_t target = mainObjectOf(code);
        const std::optional<AvailabilitySource> source = availabilitySourceOf(target);
        DAvailability availability{true};
        DTypes types;
        if (source) {
            const int at = IsIndexOfDiagCode(source->availability);
            // A source that is not in the tree counts as not available. Positions come back plus
            // one, so 0 means absent and the index is at - 1. For 0x102 the source is 0x101, and
            // for 0xF01 it is 0x402, which also supplies the types.
            availability = at ? SectionsArray[std::size_t(at - 1)]->GetValuesAvailability() : DAvailability{false};
            if (source->types && at) types = SectionsArray[std::size_t(at - 1)]->GetValuesTypes();
        }
        bool found = false;
        for (auto& o : SectionsArray) {
            if (o->Code != target) continue;
            found = true;
            result = o->UpdateValues(items, availability, answerType, types);
        }
        if (!found) result = QStringLiteral("Error: Specified Code not found!");
    } catch (const std::exception& e) {
        logFailure("SearchAndUpdate: ", e);
        result = "Error: " + QString::fromLocal8Bit(e.what());
    }
    // Runs after a caught exception too, so one answer that cannot be applied does not end the
    // burst.
    RefreshDiagnosticView();
    PrepareNextRequest();
    return result;
}

int DiagnosticCenter::IsIndexOfDiagCode(std::uint32_t code) const {
    for (std::size_t i = 0; i < SectionsArray.size(); ++i)
        if (SectionsArray[i]->Code == code) return int(i) + 1;
    return 0;
}

void DiagnosticCenter::HideVisibleSections() {
    for (auto& o : SectionsArray) o->ParameterWindow_panel.Visible = false;
    for (DiagTitle& t : TitlesArray) t.geometry.Visible = false;
}

// Returns the height used, 30 plus a gap of 5, which the caller adds to y. The array grows but
// never shrinks; titles left over from a larger node stay hidden because the layout hides them all
// first.
int DiagnosticCenter::CreateTitle(const QString& section, const QString& group, int y, std::size_t index) {
    if (TitlesArray.size() <= index) TitlesArray.resize(index + 1);
    DiagTitle& t = TitlesArray[index];
    t.text = group.isEmpty() ? section : section + " > " + group;
    t.geometry = {10, y, panelWidth_ - 40, kTitleHeight, true};
    return kTitleHeight + 5;
}

// Matches by section and group text, not by position. With child -1 the whole section matches;
// otherwise the group must match as well.
bool DiagnosticCenter::inSelection(const DCodeManagement& o) const {
    if (!selected || selected->root < 0 || selected->root >= int(TreeList.size())) return false;
    const DiagTreeRoot& root = TreeList[std::size_t(selected->root)];
    if (o.Section != root.text) return false;
    if (selected->child < 0) return true;
    return selected->child < int(root.children.size()) && o.Group == root.children[std::size_t(selected->child)];
}

void DiagnosticCenter::RefreshDiagnosticView() {
    if (!selected) return;
    welcomeVisible = false;
    HideVisibleSections();
    int x = 0, y = 0, pending = 0;
    std::size_t titles = 0;
    // Beside panels fill a row from left to right while pending keeps the tallest height. Two of
    // width 190 and 150 and height 40 and 60 get X 0 and 190 and leave pending at 60; a stacked
    // panel of height 20 then goes to y + 60 and moves y on by 80.
    auto place = [&](DCodeManagement& o) {
        PanelGeometry& g = o.ParameterWindow_panel;
        g.Height = o.height();
        g.Visible = true;
        if (o.VerticalPositioning == Placement::Stacked) {
            x = 0;
            g.X = 0;
            g.Y = y + pending;
            y += pending + g.Height;
            pending = 0;
        } else {
            g.X = x;
            g.Y = y;
            x += g.Width;
            pending = std::max(pending, g.Height);
        }
    };
    // The index needs no check here: TreeList_AfterSelect validates it and CreateAssocTree resets
    // the selection when it clears the tree.
    const DiagTreeRoot& root = TreeList[std::size_t(selected->root)];
    if (selected->child >= 0) {
        y += CreateTitle(root.text, root.children[std::size_t(selected->child)], y, titles++);
        for (auto& o : SectionsArray)
            if (inSelection(*o) && o->Code != 0x403) place(*o);
    } else {
        std::optional<QString> lastGroup;
        for (auto& o : SectionsArray) {
            if (!inSelection(*o) || o->Code == 0x403) continue;
            // A title is added when the group differs from that of the object before, so objects
            // of one group should be adjacent. The optional starts empty, which gives the first
            // object a title even when its group text is empty.
            if (!lastGroup || *lastGroup != o->Group) {
                // Closes the open row first; otherwise the new title would overlap the beside
                // panels of the previous group.
                y += pending;
                pending = 0;
                x = 0;
                if (titles > 0) y += 18;
                y += CreateTitle(o->Section, o->Group, y, titles++);
                lastGroup = o->Group;
            }
            place(*o);
        }
    }
    y += pending;
    sectionPanelHeight = y + 20;
    changed();
}

QString DiagnosticCenter::SendDiagnosticRequest(const DCodeManagement& o) {
    if (o.Code == kMethodCode) return {};
    try {
        const SendResult r = ports_.send ? ports_.send(DiagReqType_e::Read, o.Code, {}) : SendResult::Failed;
        if (connection_ != 0) return r == SendResult::Sent ? kSendOk : QStringLiteral("Send failed/skipped");
        switch (r) {
        case SendResult::Sent: return kSendOk;
        case SendResult::NotConnected: return QStringLiteral("Not connected");
        default: return QStringLiteral("Failed");
        }
    } catch (const std::exception& e) {
        logFailure("SendDiagnosticRequest: ", e);
        return QString::fromLocal8Bit(e.what());
    }
}

// Sends the front read and removes it only once it went out. A failed send drops the whole queue
// and waits an interval instead of trying the rest. While a read is under way the request timer is
// stopped, and the answer leads to the next call.
void DiagnosticCenter::PrepareNextRequest() {
    if (!RequestList.empty()) {
        const int at = RequestList.front();
        const QString r = at >= 0 && at < int(SectionsArray.size()) ? SendDiagnosticRequest(*SectionsArray[std::size_t(at)])
                                                                      : QStringLiteral("Failed");
        if (r == kSendOk) {
            RequestList.pop_front();
            if (connection_ == 0) answerTimer_->start(kAnswerTimeoutMs);
            requestTimer_->stop();
        } else {
            requestTimer_->start(interval());
            RequestList.clear();
        }
    } else {
        requestTimer_->start(interval());
    }
    // Checked last so that it overrides a start made above. Without the port the state counts as 1
    // and the timer is left alone.
    const int state = ports_.connState ? ports_.connState() : 1;
    if (state == 0 || state == 2) requestTimer_->stop();
}

void DiagnosticCenter::Request_timer_Tick() {
    const bool shown = !ports_.tabSelected || ports_.tabSelected();
    if (TreeList.empty() || !selected || !shown) {
        // The read timer keeps ticking while nothing is to be read.
        requestTimer_->start(interval());
        return;
    }
    // Queues positions in tree order, so an object listed after its availability source is read
    // after it too.
    for (int i = 0; i < int(SectionsArray.size()); ++i)
        if (inSelection(*SectionsArray[std::size_t(i)])) RequestList.push_back(i);
    PrepareNextRequest();
}

// The late object was already taken off the queue when its read was sent, so the burst moves on to
// the next one without repeating it.
void DiagnosticCenter::RequestAnswer_timer_Tick() { PrepareNextRequest(); }

// Only stacked panels change at once; a width of 1000 makes them 975. Titles take the new width at
// the next layout.
void DiagnosticCenter::setSectionPanelWidth(int width) {
    panelWidth_ = width;
    for (auto& o : SectionsArray)
        if (o->VerticalPositioning == Placement::Stacked) o->ParameterWindow_panel.Width = width - 25;
}

void DiagnosticCenter::TreeList_BeforeSelect() {
    HideVisibleSections();
    changed();
}

void DiagnosticCenter::TreeList_AfterSelect(int root, int child) {
    if (root < 0 || root >= int(TreeList.size())) return;
    // A group that does not exist falls back to the whole section: child 3 under a root with two
    // groups becomes -1.
    if (child >= int(TreeList[std::size_t(root)].children.size())) child = -1;
    selected = Selection{root, child};
    RefreshDiagnosticView();
}

void DiagnosticCenter::outputButton_Click(int index, int row) {
    if (index < 0 || index >= int(SectionsArray.size())) return;
    DCodeManagement& o = *SectionsArray[std::size_t(index)];
    auto* list = dynamic_cast<DOutputStateListObj*>(o.ParamArray.get());
    if (!list || row < 0 || row >= int(list->rows.size())) return;
    // Disabled before sending, so a second click cannot repeat the request. The arguments are the
    // row and the wanted state: turning on row 2 sends the values 2 and 1.
    list->rows[std::size_t(row)].button.enabled = false;
    const RequestArg args[] = {{false, std::uint32_t(row)}, {true, list->turnsOn(std::size_t(row)) ? 1u : 0u}};
    const SendResult r = ports_.send ? ports_.send(DiagReqType_e::MethodWithArgs, o.Code, args) : SendResult::Failed;
    if (r != SendResult::Sent) ErrorToFile(QStringLiteral("Diagnostic - button_Click: the output request was not sent"));
    changed();
}

void DiagnosticCenter::methodButton_Click(int index) {
    if (index < 0 || index >= int(SectionsArray.size())) return;
    auto* view = dynamic_cast<DParamBaseFloat*>(SectionsArray[std::size_t(index)]->ParamArray.get());
    if (!view || !view->hasMethod()) return;
    view->rows[0].button.enabled = false;
    // Sent under the method's own code, not the object's; mainObjectOf leads an answer for 0x103
    // back to 0x102.
    const SendResult r = ports_.send ? ports_.send(DiagReqType_e::MethodNoArgs, kMethodCode, {}) : SendResult::Failed;
    if (r != SendResult::Sent) ErrorToFile(QStringLiteral("Diagnostic - button_Click: the measurement request was not sent"));
    changed();
}

} // namespace diag
