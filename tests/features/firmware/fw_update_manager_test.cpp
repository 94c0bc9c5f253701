// The firmware manager against a server in memory and the fake clock: version texts, the
// candidate walk, the signed manifest, packets and windows, the reflash wait, the kept image.
#include "core/error_log.h"
#include "core/paths.h"
#include "core/services/test_keys.h"
#include "features/firmware/fake_ftp.h"
#include "core/site_settings.h"
#include "features/firmware/fw_site.h"
#include "features/firmware/fw_update_manager.h"
#include "link/usb/link_timer.h"
#include "texts/qstring_print.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fw;

namespace {

const QString kTundel = QStringLiteral("firmware/Tundel/");

// One call of the manager's Indicate. The code decides how the rest is read: for kFwWindowSent,
// max is the number of packets and value the index of the window's first one, so the second window
// of 16 packets gives 16 and 8; for kFwReflashTick they are 120 and the seconds counted so far.
struct Indication {
    int code, max, value;
    QList<int> values;
};

// Takes ints because values such as 0xAA do not fit a signed char in a braced list; the cast keeps
// the bit pattern.
QByteArray bytes(std::initializer_list<int> list) {
    QByteArray b;
    for (int v : list) b.append(char(v));
    return b;
}

QByteArray sha256(const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha256); }

struct Rig {
    FakeClock clock;
    usb::FakeTimerHub hub{clock};
    FakeFtp ftp;
    TestKeyPair key;
    QTemporaryDir dir;
    // Follows the clock, hub and server it works with, so those outlive it.
    std::unique_ptr<FwUpdateManager> m;
    std::vector<Indication> shown;
    QList<QByteArray> sent;
    QList<int> reflash;

    Rig() {
        paths::setProgramFolder(dir.path());
        FwUpdateManager::Settings s;
        // The address is never contacted, since the server in memory ignores it. The login texts
        // are unusual so that tests can search the error log for them.
        s.servers = {FtpEndpoint{QStringLiteral("127.0.0.1:1"), QStringLiteral("fwuser7"), QStringLiteral("s3cretPw"), true, {}}};
        s.manifestKeyPem = key.publicPem();
        s.downloadFolder = dir.filePath(QStringLiteral("fw"));
        m = std::make_unique<FwUpdateManager>(ftp, hub, s);
        // Runs the job and its completion at once on the calling thread. A check or download has
        // therefore put its result into shown by the time the call returns, and tests need no
        // waiting.
        m->runner = [](std::function<void()> work, std::function<void()> done) {
            work();
            done();
        };
        m->Indicate = [this](int c, int max, int v, QList<int> values) { shown.push_back({c, max, v, values}); };
        m->SendData = [this](const QByteArray& b) {
            sent << b;
            return true;
        };
        m->Reflashing = [this](int s) { reflash << s; };
    }
    QList<int> codes() const {
        QList<int> c;
        for (const Indication& i : shown) c << i.code;
        return c;
    }
    int last() const { return shown.empty() ? -1 : shown.back().code; }
    // A folder with one firmware file, its signed manifest and optionally more names.
    void publish(const QString& name, const QByteArray& file, const QString& folder = kTundel) {
        // Names are added to the folder's list, but the manifest is replaced. After two calls for
        // one folder both files are listed while only the second has a manifest line.
        ftp.listings[folder] << name << QStringLiteral("manifest.txt") << QStringLiteral("manifest.txt.sig");
        ftp.files[folder + name] = file;
        // A manifest line is name, size in bytes and SHA-256 in hex, separated by spaces:
        // "Tundel_V2.5.04.01.bin 1000 " and then 64 hex digits.
        const QByteArray manifest = name.toLatin1() + " " + QByteArray::number(file.size()) + " " + sha256(file).toHex() + "\n";
        setManifest(manifest, folder);
    }
    // Signs whatever text it is given, so a test can store wrong contents under a good signature
    // and reach the checks that come after the signature.
    void setManifest(const QByteArray& manifest, const QString& folder = kTundel) {
        ftp.files[folder + "manifest.txt"] = manifest;
        ftp.files[folder + "manifest.txt.sig"] = key.sign(manifest);
    }
    // Check and download of `file` as the newer firmware of a 2.5.03.01 panel.
    void downloaded(const QByteArray& file) {
        // A failed ASSERT leaves only this helper, not the test that called it. On success shown
        // is emptied, so the tests see just the indications of the installation that follows.
        publish(QStringLiteral("Tundel_V2.5.04.01.bin"), file);
        ASSERT_TRUE(m->RunFwCheckForDevice(QStringLiteral("Tundel"), QStringLiteral("2.5.03.01")));
        ASSERT_EQ(last(), kFwNewer);
        ASSERT_TRUE(m->RunFwFileDownload());
        ASSERT_EQ(last(), kFwDownloaded);
        shown.clear();
    }
    QByteArray errorLog() const {
        // Brings buffered entries into the file before it is read; a log that cannot be opened
        // reads as empty.
        flushErrorLog();
        QFile f(errorLogFileName(QDateTime::currentDateTime()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QList<QByteArray> packetsSent() const {
        QList<QByteArray> p;
        // Data packets start with 0xAA while the text commands start with a letter, so the first
        // byte tells them apart.
        for (const QByteArray& b : sent)
            if (b.startsWith(char(0xAA))) p << b;
        return p;
    }
};

QByteArray fileOf(int size) {
    QByteArray f(size, '\0');
    for (int i = 0; i < size; ++i) f[i] = char('A' + i % 20);  // no 0x0D, no 0x7B
    return f;
}

} // namespace

// Four numeric parts are required and anything after them is ignored, such as ".bin" or a variant
// marker. "-1" would convert as a number but is still refused, and so is an empty part.
TEST(FwVersionText, ParseVersionStringTable) {
    struct Case {
        const char* text;
        std::optional<FwVersionNumbers> want;
    } cases[] = {
        {"2.5.03.01", FwVersionNumbers{2, 5, 3, 1}},
        {"2.5.04.01.bin", FwVersionNumbers{2, 5, 4, 1}},
        {"2.05.031.017", FwVersionNumbers{2, 5, 3, 1}},       // third and fourth cut to two characters
        {"2.5.03.01 Bruvask.20", FwVersionNumbers{2, 5, 3, 1}}, // the variant's marker after the number
        {"2.5.03", std::nullopt},                              // three parts
        {"2503", std::nullopt},
        {"", std::nullopt},
        {"x.5.03.01", std::nullopt},
        {"2.y.03.01", std::nullopt},
        {"2.5.a3.01", std::nullopt},
        {"2.5.03.-1", std::nullopt},
        {"2.5..01", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseVersionString(QString::fromLatin1(c.text)), c.want);
    }
}

// The fourth number is the language and has to equal the device's; among those files the highest
// of the first three numbers wins. The rewrite flag follows the first two numbers: from 2.5.03,
// version 2.5.04 leaves it off, while 2.6.01 and 3.0.00 set it. The best file is named even when
// it is not newer, as with 2.5.02.01.
TEST(FwListing, CandidateIsNewestOfTheDevicesLanguageInAnyOrder) {
    const FwVersionNumbers device{2, 5, 3, 1};
    struct Case {
        QStringList names;
        bool newer, rewrite;
        const char* file;
    } cases[] = {
        {{"Tundel_V2.5.04.01.bin"}, true, false, "Tundel_V2.5.04.01.bin"},
        {{"Tundel_V2.6.01.01.bin"}, true, true, "Tundel_V2.6.01.01.bin"},
        {{"Tundel_V3.0.00.01.bin"}, true, true, "Tundel_V3.0.00.01.bin"},
        {{"Tundel_V2.5.03.01.bin"}, false, false, "Tundel_V2.5.03.01.bin"},
        // Other language numbers are not candidates, however new.
        {{"Tundel_V2.9.00.02.bin", "Tundel_V2.5.02.01.bin"}, false, false, "Tundel_V2.5.02.01.bin"},
        // An older file listed first does not hide a newer one, in either order.
        {{"Tundel_V2.5.01.01.bin", "Tundel_V2.5.04.01.bin"}, true, false, "Tundel_V2.5.04.01.bin"},
        {{"Tundel_V2.5.04.01.bin", "Tundel_V2.5.01.01.bin"}, true, false, "Tundel_V2.5.04.01.bin"},
        {{"Tundel.V2.5.04.01.bin"}, true, false, "Tundel.V2.5.04.01.bin"},
        // Unsafe or unversioned names are never looked at.
        {{"../Tundel_V2.9.00.01.bin", "Tundel_V2.9.00.01.bin;rm", "a b_V2.9.00.01.bin", "readme.txt", "Tundel.bin"},
         false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.join(u',').toStdString());
        const ListingChoice got = chooseCandidate(c.names, device);
        EXPECT_EQ(got.newer, c.newer);
        EXPECT_EQ(got.configNewStructure, c.rewrite);
        EXPECT_EQ(got.fileName, QString::fromLatin1(c.file));
    }
}

TEST(FwCheck, ReportsNewerUpToDateListedAndNoServer) {
    {
        Rig r;
        // The second file has the higher version but language 2, so the choice must fall on
        // 2.5.04.01.
        r.ftp.listings[kTundel] = {"Tundel_V2.5.04.01.bin", "Tundel_V2.9.01.02.bin"};
        ASSERT_TRUE(r.m->RunFwCheckForDevice("Tundel", "2.5.03.01"));
        EXPECT_EQ(r.codes(), (QList<int>{kFwChecking, kFwNewer}));
        EXPECT_EQ(r.shown.back().values, (QList<int>{2, 5, 4}));
        EXPECT_EQ(r.shown.back().max, 3);
        EXPECT_EQ(r.shown.back().value, 1);
        EXPECT_FALSE(r.m->IsRewriteNeededPeek());
        EXPECT_EQ(r.m->fileName(), "Tundel_V2.5.04.01.bin");
        EXPECT_EQ(r.m->activeServerId(), 0);
    }
    {
        Rig r;
        r.ftp.listings[kTundel] = {"Tundel_V2.6.01.01.bin"};
        ASSERT_TRUE(r.m->RunFwCheckForDevice("Tundel", "2.5.03.01"));
        EXPECT_EQ(r.last(), kFwNewer);
        EXPECT_TRUE(r.m->IsRewriteNeededPeek());
    }
    {
        Rig r;
        r.ftp.listings[kTundel] = {"Tundel_V2.5.04.01.bin", "updates.txt"};
        r.ftp.files[kTundel + "updates.txt"] = "Tundel.V2.05.01.01.bin\r\nTundel.V2.05.03.01.bin\r\n";
        ASSERT_TRUE(r.m->RunFwCheckForDevice("Tundel", "2.5.03.01"));
        EXPECT_EQ(r.last(), kFwNewerListed);
    }
    {
        Rig r;  // "updates.txt" that does not name the device, or cannot be fetched: 2
        r.ftp.listings[kTundel] = {"Tundel_V2.5.04.01.bin", "updates.txt"};
        // The name is listed but has no bytes yet, so fetching it fails. That must not fail the
        // check as a whole.
        ASSERT_TRUE(r.m->RunFwCheckForDevice("Tundel", "2.5.03.01"));
        EXPECT_EQ(r.last(), kFwNewer);
        r.ftp.files[kTundel + "updates.txt"] = ".V2.05.02.01.bin";
        ASSERT_TRUE(r.m->RunFwCheckForDevice("Tundel", "2.5.03.01"));
        EXPECT_EQ(r.last(), kFwNewer);
    }
    {
        Rig r;
        r.ftp.listings[kTundel] = {"Tundel_V2.5.03.01.bin"};
        ASSERT_TRUE(r.m->RunFwCheckForDevice("Tundel", "2.5.03.01"));
        EXPECT_EQ(r.last(), kFwUpToDate);
        EXPECT_FALSE(r.m->RunFwFileDownload());  // nothing to download
    }
    {
        Rig r;
        r.ftp.down = true;
        ASSERT_TRUE(r.m->RunFwCheckForDevice("Tundel", "2.5.03.01"));
        EXPECT_EQ(r.codes(), (QList<int>{kFwChecking, kFwNoServer}));
        EXPECT_EQ(r.ftp.listCalls, 2);  // two attempts
    }
    {
        Rig r;
        // With three version parts the check does not start: it returns false before even
        // kFwChecking is shown.
        EXPECT_FALSE(r.m->RunFwCheckForDevice("Tundel", "2.5.03"));
        EXPECT_TRUE(r.shown.empty());
    }
}

TEST(FwCheck, VariantListsItsOwnFolder) {
    Rig r;
    // Only this folder has a listing. A request for the Tundel folder would get no answer and end
    // as kFwNoServer.
    r.ftp.listings["firmware/Bruvask/"] = {"Bruvask_V2.5.04.01.bin"};
    ASSERT_TRUE(r.m->RunFwCheckForDevice("Tundel", "2.5.03.01 Bruvask.20"));
    EXPECT_EQ(r.last(), kFwNewer);
    EXPECT_EQ(r.m->deviceName(), "Bruvask");
    ASSERT_TRUE(r.m->RunFwCheckForDevice("Bruvask", "2.5.03.01"));  // the record's variant flag
    EXPECT_EQ(r.last(), kFwNewer);
}

TEST(FwDownload, GoodFileIsKeptPrivately) {
    Rig r;
    const QByteArray file = fileOf(1000);
    r.downloaded(file);
    QFile f(r.m->downloadPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), file);
    // Masks out the group and other bits and expects none to be left, so the owner's own bits do
    // not matter.
    EXPECT_EQ(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                 QFileDevice::WriteOther),
              QFileDevice::Permissions());
    const QFileInfo folder(QFileInfo(r.m->downloadPath()).path());
    EXPECT_EQ(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    EXPECT_NE(r.m->downloadPath().indexOf(r.dir.path()), -1);
}

TEST(FwDownload, NothingUncheckedIsKept) {
    const QString name = QStringLiteral("Tundel_V2.5.04.01.bin");
    const QByteArray file = fileOf(1000);
    struct Case {
        const char* what;
        const char* logged;  // the check the error log names
        std::function<void(Rig&)> spoil;
    } cases[] = {
        {"no manifest", "manifest.txt: 550", [&](Rig& r) { r.ftp.files.remove(kTundel + "manifest.txt"); }},
        {"no signature", "manifest.txt.sig: 550", [&](Rig& r) { r.ftp.files.remove(kTundel + "manifest.txt.sig"); }},
        {"bad signature", "signature of manifest.txt is not valid", [&](Rig& r) { r.ftp.files[kTundel + "manifest.txt.sig"][3] ^= 1; }},
        {"other key", "signature of manifest.txt is not valid", [&](Rig& r) {
             // This signature is sound in itself but belongs to a key the manager was not given.
             TestKeyPair other;
             r.ftp.files[kTundel + "manifest.txt.sig"] = other.sign(r.ftp.files[kTundel + "manifest.txt"]);
         }},
        {"no line for the file", "manifest.txt has no line for", [&](Rig& r) {
             // Size and hash are right for the file; the entry merely carries another file name.
             r.setManifest("Tundel_V2.5.05.01.bin 1000 " + sha256(file).toHex() + "\n");
         }},
        {"size mismatch", "size of Tundel_V2.5.04.01.bin does not match", [&](Rig& r) { r.setManifest(name.toLatin1() + " 999 " + sha256(file).toHex() + "\n"); }},
        {"hash mismatch", "SHA-256 of Tundel_V2.5.04.01.bin does not match", [&](Rig& r) { r.ftp.files[kTundel + name][10] = 'z'; }},
        {"short file", "size of Tundel_V2.5.04.01.bin does not match", [&](Rig& r) { r.ftp.files[kTundel + name].chop(1); }},
        {"malformed manifest", "manifest line 1", [&](Rig& r) { r.setManifest(name.toLatin1() + " 1000\n"); }},
        {"oversize file", "more than the packets can carry", [&](Rig& r) {
             // One byte above the limit, with a correct and signed manifest, so the size limit
             // alone can refuse it.
             const QByteArray big(int(kMaxFirmwareBytes) + 1, 'a');
             r.ftp.files[kTundel + name] = big;
             r.setManifest(name.toLatin1() + " " + QByteArray::number(big.size()) + " " + sha256(big).toHex() + "\n");
         }},
        {"server gone before RETR", "manifest.txt: 550", [&](Rig& r) { r.ftp.down = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        r.publish(name, file);
        ASSERT_TRUE(r.m->RunFwCheckForDevice("Tundel", "2.5.03.01"));
        // Spoiled after the check has passed, so the fault first meets the download. Since the
        // manifest is fetched before the firmware, a server that is down is logged as a failure of
        // manifest.txt.
        c.spoil(r);
        ASSERT_TRUE(r.m->RunFwFileDownload());
        EXPECT_EQ(r.last(), kFwDownloadFailed);
        EXPECT_FALSE(QFile::exists(r.m->downloadPath()));
        // With no kept file the installation must refuse, and nothing at all may have reached the
        // device.
        EXPECT_FALSE(r.m->RunFwFileInstall());
        EXPECT_TRUE(r.sent.isEmpty());
        const QByteArray log = r.errorLog();
        EXPECT_TRUE(log.contains(c.logged)) << log.toStdString();
        EXPECT_FALSE(log.contains("fwuser7"));
        EXPECT_FALSE(log.contains("s3cretPw"));
    }
}

TEST(FwInstall, FileChangedAfterTheDownloadIsNotFlashed) {
    Rig r;
    r.downloaded(fileOf(300));
    QFile f(r.m->downloadPath());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(5);
    // Byte 5 changes from F to x and the size stays 300, so only a fresh hash at installation can
    // notice. The changed file is then deleted, not just refused.
    f.write("x");
    f.close();
    EXPECT_FALSE(r.m->RunFwFileInstall());
    EXPECT_TRUE(r.sent.isEmpty());
    EXPECT_FALSE(QFile::exists(r.m->downloadPath()));
}

// 300 bytes become packets of 128, 128 and 44. The header is 0xAA, the packet number and the data
// length, both low byte first: 0x80 is 128 and 0x2C is 44. With the closing CR a packet is 5 +
// length + 1 bytes, so 134, 134 and 50. The three fit one window and follow the "datafw:300"
// announcement directly, without waiting for an answer.
TEST(FwPackets, ThreeHundredBytesInOneWindow) {
    Rig r;
    r.downloaded(fileOf(300));
    ASSERT_TRUE(r.m->RunFwFileInstall());
    ASSERT_EQ(r.sent.size(), 4);
    EXPECT_EQ(r.sent[0], "datafw:300\r");
    const QByteArray headers[] = {bytes({0xAA, 0x00, 0x00, 0x80, 0x00}), bytes({0xAA, 0x01, 0x00, 0x80, 0x00}),
                                  bytes({0xAA, 0x02, 0x00, 0x2C, 0x00})};
    const int lengths[] = {128, 128, 44};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(r.sent[i + 1].startsWith(headers[i]));
        EXPECT_EQ(r.sent[i + 1].size(), 5 + lengths[i] + 1);
        EXPECT_TRUE(r.sent[i + 1].endsWith('\r'));
        EXPECT_EQ(r.sent[i + 1].mid(5, lengths[i]), fileOf(300).mid(i * 128, lengths[i]));
    }
    EXPECT_EQ(r.codes(), (QList<int>{kFwWindowSent}));
    EXPECT_EQ(r.shown[0].max, 3);
    EXPECT_EQ(r.shown[0].value, 0);
}

// 2000 bytes are 15 packets of 128 and one of 80, sent as two windows of 8. The second window goes
// out only after the first is acknowledged.
TEST(FwPackets, TwoThousandBytesInTwoWindowsWithEscapes) {
    Rig r;
    QByteArray file = fileOf(2000);
    file[0] = 0x0D;
    file[1] = 0x7B;
    r.downloaded(file);
    ASSERT_TRUE(r.m->RunFwFileInstall());
    EXPECT_EQ(r.packetsSent().size(), 8);
    r.m->ParseMessages("datafw:OK\n");
    const QList<QByteArray> p = r.packetsSent();
    ASSERT_EQ(p.size(), 16);
    // 0x0D ends a packet, so inside one it is sent as 7B 5F; 0x7B introduces such a pair and is
    // itself sent as 7B CC. The C after them is the file's untouched third byte.
    EXPECT_TRUE(p[0].startsWith(bytes({0xAA, 0x00, 0x00, 0x80, 0x00, 0x7B, 0x5F, 0x7B, 0xCC, 'C'})));
    // Packet 13 has the number 0x0D, so the escape applies to the header as well and makes it one
    // byte longer.
    EXPECT_TRUE(p[13].startsWith(bytes({0xAA, 0x7B, 0x5F, 0x00, 0x80, 0x00})));
    EXPECT_TRUE(p[15].startsWith(bytes({0xAA, 0x0F, 0x00, 0x50, 0x00})));
    EXPECT_EQ(p[15].size(), 5 + 80 + 1);
    EXPECT_EQ(r.codes(), (QList<int>{kFwWindowSent, kFwWindowSent}));
    EXPECT_EQ(r.shown[1].value, 8);
    // The last acknowledgement asks for the Bruvask status; no answer: "writefw" 3000 ms later.
    r.m->ParseMessages("datafw:OK\n");
    EXPECT_EQ(r.sent.back(), "getbruvaskstatus\r");
    // One millisecond short of the time-out nothing may be sent, and the next one must trigger the
    // write.
    r.hub.advance(2999);
    EXPECT_EQ(r.sent.back(), "getbruvaskstatus\r");
    r.hub.advance(1);
    EXPECT_EQ(r.sent.back(), "writefw\r");
    // Written in small letters here and in capitals elsewhere: the case of the answer does not
    // matter.
    r.m->ParseMessages("writefw:ok\n");
    EXPECT_EQ(r.reflash, (QList<int>{1}));
    EXPECT_EQ(r.last(), kFwWriteOk);
    EXPECT_FALSE(r.m->installing());
}

TEST(FwPackets, OversizeFileGivesNoPackets) {
    // The packet number has two bytes, which allows 65536 packets. The largest permitted file uses
    // exactly that many, and one byte more gives an empty result instead of a wrapped number. An
    // empty file gives no packets either.
    EXPECT_TRUE(buildFwPackets(QByteArray(int(kMaxFirmwareBytes) + 1, 'a')).empty());
    EXPECT_EQ(buildFwPackets(QByteArray(int(kMaxFirmwareBytes), 'a')).size(), 65536u);
    EXPECT_TRUE(buildFwPackets({}).empty());
}

TEST(FwWindows, AnswersAndTimeOuts) {
    {
        SCOPED_TRACE("ERROR:3 is left to the time-out, which resends");
        Rig r;
        r.downloaded(fileOf(300));
        ASSERT_TRUE(r.m->RunFwFileInstall());
        r.m->ParseMessages("datafw:error:3\n");
        // Still the first three packets: the error answer itself triggers no resend. After 3000 ms
        // the same window goes out again byte for byte.
        EXPECT_EQ(r.packetsSent().size(), 3);
        r.hub.advance(3000);
        const QList<QByteArray> p = r.packetsSent();
        ASSERT_EQ(p.size(), 6);
        EXPECT_EQ(p.mid(3), p.mid(0, 3));
        r.m->ParseMessages("datafw:ERROR:5\n");
        EXPECT_NE(r.last(), kFwInstallFailed);
    }
    {
        SCOPED_TRACE("ERROR:1 fails the installation");
        Rig r;
        r.downloaded(fileOf(300));
        ASSERT_TRUE(r.m->RunFwFileInstall());
        r.m->ParseMessages("datafw:ERROR:1\n");
        EXPECT_EQ(r.last(), kFwInstallFailed);
        EXPECT_FALSE(r.m->installing());
        // Long enough for many time-outs, so a timer left running after the failure would show as
        // further packets.
        r.hub.advance(60000);
        EXPECT_EQ(r.packetsSent().size(), 3);  // nothing more goes out
    }
    {
        SCOPED_TRACE("the seventh time-out fails it");
        Rig r;
        r.downloaded(fileOf(300));
        ASSERT_TRUE(r.m->RunFwFileInstall());
        // The first sending and six repeats make 7 times 3 packets. The seventh time-out fails the
        // installation without another repeat, so the count stays at 21.
        for (int i = 0; i < 6; ++i) r.hub.advance(3000);
        EXPECT_EQ(r.packetsSent().size(), 3 * 7);
        EXPECT_NE(r.last(), kFwInstallFailed);
        r.hub.advance(3000);
        EXPECT_EQ(r.last(), kFwInstallFailed);
        EXPECT_EQ(r.packetsSent().size(), 3 * 7);
    }
    {
        SCOPED_TRACE("an OK resets the time-out count");
        Rig r;
        // Needs two windows, so that the OK leads to more data packets and their time-outs instead
        // of the status request.
        r.downloaded(fileOf(2000));
        ASSERT_TRUE(r.m->RunFwFileInstall());
        for (int i = 0; i < 6; ++i) r.hub.advance(3000);
        r.m->ParseMessages("datafw:OK\n");
        // Twelve time-outs in all, but six for each window. Without the reset the first of these
        // would be the seventh and end the installation.
        for (int i = 0; i < 6; ++i) r.hub.advance(3000);
        EXPECT_NE(r.last(), kFwInstallFailed);
    }
    {
        SCOPED_TRACE("status answer, refused write");
        Rig r;
        r.downloaded(fileOf(300));
        ASSERT_TRUE(r.m->RunFwFileInstall());
        r.m->ParseMessages("datafw:OK\n");
        // Any status answer, 1 or 0, lets the write go out at once instead of after the 3000 ms
        // wait. The value is kept for BruvaskStatus().
        r.m->ParseMessages("bruvaskstatus:1\n");
        EXPECT_EQ(r.sent.back(), "writefw\r");
        EXPECT_TRUE(r.m->BruvaskStatus());
        // A refused write ends the installation without reporting a reflash, so no wait for the
        // device begins.
        r.m->ParseMessages("writefw:ERROR\n");
        EXPECT_EQ(r.last(), kFwInstallFailed);
        EXPECT_TRUE(r.reflash.isEmpty());
    }
    {
        SCOPED_TRACE("a lost write answer sends the last window again, then the write anew");
        Rig r;
        r.downloaded(fileOf(300));
        ASSERT_TRUE(r.m->RunFwFileInstall());
        r.m->ParseMessages("datafw:OK\n");
        r.m->ParseMessages("bruvaskstatus:0\n");
        EXPECT_FALSE(r.m->BruvaskStatus());
        // The write gets no answer in time, so the three packets of the last window are sent
        // again, making six.
        r.hub.advance(3000);
        EXPECT_EQ(r.packetsSent().size(), 6);
        // The manager is back to waiting for a window acknowledgement, so this late answer must
        // not count as success. The steps after it repeat the full order: window, status, write.
        r.m->ParseMessages("writefw:OK\n");  // not asked for now
        EXPECT_TRUE(r.reflash.isEmpty());
        r.m->ParseMessages("datafw:OK\n");
        EXPECT_EQ(r.sent.back(), "getbruvaskstatus\r");
        r.m->ParseMessages("bruvaskstatus:0\n");
        r.m->ParseMessages("writefw:OK\n");
        EXPECT_EQ(r.reflash, (QList<int>{1}));
    }
    {
        SCOPED_TRACE("answers nobody waits for are ignored");
        Rig r;
        // No installation is running, so each answer must leave everything as it was: nothing
        // sent, nothing shown, and the status still false.
        r.m->ParseMessages("datafw:OK\n");
        r.m->ParseMessages("bruvaskstatus:1\n");
        r.m->ParseMessages("writefw:OK\n");
        EXPECT_TRUE(r.sent.isEmpty());
        EXPECT_TRUE(r.shown.empty());
        EXPECT_FALSE(r.m->BruvaskStatus());
    }
}

TEST(FwReflash, WaitCountsToOneHundredTwentyThenGivesUp) {
    Rig r;
    // Keeping the configuration also starts the wait for the device to return. The tick 0 is shown
    // at once and one more follows each second, so 120 seconds give 121 indications.
    ASSERT_TRUE(r.m->SaveCurrentConfig(13, QByteArray(5476, 'c')));
    r.hub.advance(120 * 1000);
    ASSERT_EQ(r.shown.size(), 121u);
    for (int i = 0; i <= 120; ++i) {
        EXPECT_EQ(r.shown[std::size_t(i)].code, kFwReflashTick);
        EXPECT_EQ(r.shown[std::size_t(i)].max, 120);
        EXPECT_EQ(r.shown[std::size_t(i)].value, i);
    }
    EXPECT_TRUE(r.reflash.isEmpty());
    // The wait gives up one second after tick 120. Reflashing then receives 0, where a successful
    // write gave 1, and later time adds no indications.
    r.hub.advance(1000);
    EXPECT_EQ(r.last(), kFwReflashTimeout);
    EXPECT_EQ(r.reflash, (QList<int>{0}));
    r.hub.advance(10000);
    EXPECT_EQ(r.shown.size(), 122u);
}

TEST(FwReflash, AskingForTheRewriteEndsTheWait) {
    Rig r;
    ASSERT_TRUE(r.m->SaveCurrentConfig(13, QByteArray(10, 'c')));
    r.hub.advance(5000);
    // The question itself stops the wait. It gives false because no check has found firmware with
    // a new structure.
    EXPECT_FALSE(r.m->IsRewriteNeeded());
    const std::size_t n = r.shown.size();
    // Goes well past the 121 seconds at which a running wait would have given up, so neither ticks
    // nor a time-out may appear.
    r.hub.advance(200000);
    EXPECT_EQ(r.shown.size(), n);
    // An empty image is refused.
    EXPECT_FALSE(r.m->SaveCurrentConfig(13, {}));
}

TEST(FwReflash, KeptImageOnlyForTheFlashedVersion) {
    Rig r;
    // The download fixes the version the image is kept for, 2.5.04.01. It is handed back only if
    // the device name and all four numbers agree and the version text names no variant.
    r.downloaded(fileOf(300));
    const QByteArray image(5476, 'k');
    ASSERT_TRUE(r.m->SaveCurrentConfig(13, image));
    struct Case {
        const char* folder;
        const char* version;
        bool kept;
    } cases[] = {
        {"Tundel", "2.5.04.01", true},
        {"Tundel", "2.5.03.01", false},  // the old firmware came back
        {"Tundel", "2.5.04.02", false},  // another language
        {"Tundel", "2.5.04", false},
        {"Tundel", "2.5.04.01 Bruvask.20", false},
        {"Bruvask", "2.5.04.01", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const auto got = r.m->GetConfigForCurrentDev(c.folder, c.version);
        // Stops the test on a mismatch, so the row and image are compared only where an image is
        // expected.
        ASSERT_EQ(got.has_value(), c.kept);
        if (got) {
            EXPECT_EQ(got->row, 13);
            EXPECT_EQ(got->image, image);
        }
    }
}

// Only "none", in small or capital letters, turns TLS off. An empty value or another word leaves
// it on, so a misspelt setting cannot send the login in the clear.
TEST(FwSite, EntryFromTheInstallationValues) {
    struct Case {
        const char* tls;
        bool wantTls;
    } cases[] = {{"explicit", true}, {"", true}, {"implicit", true}, {"none", false}, {"NONE", false}};
    // Set before the settings are built, because the CA file name is resolved against the
    // program's resources.
    paths::setProgramFolder(QStringLiteral("/opt/tarvik"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tls);
        const SiteSettings site = SiteSettings::parse(QByteArray("FirmwareServer=fw.example.invalid:2121\n"
                                                                 "FirmwareUser=reader\nFirmwarePassword=pw\n"
                                                                 "FirmwareCaFile=fw-ca.pem\nFirmwareTls=") +
                                                      c.tls + "\nFirmwareManifestKey=QUJD\n");
        const FwUpdateManager::Settings s = firmwareSettings(site, QStringLiteral("/tmp/f"));
        ASSERT_EQ(s.servers.size(), 1);
        EXPECT_EQ(s.servers[0].address, "fw.example.invalid:2121");
        EXPECT_EQ(s.servers[0].user, "reader");
        EXPECT_EQ(s.servers[0].password, "pw");
        EXPECT_EQ(s.servers[0].tls, c.wantTls);
        EXPECT_EQ(s.servers[0].caFile, paths::resourcePath(QStringLiteral("fw-ca.pem")));
        // The site file holds the bare key text on one line; the PEM header has to be put around
        // it.
        EXPECT_TRUE(s.manifestKeyPem.startsWith("-----BEGIN PUBLIC KEY-----\nQUJD\n"));
    }
    // With no values there must be no server at all, not an entry with an empty address.
    EXPECT_TRUE(firmwareSettings(SiteSettings::parse(""), {}).servers.isEmpty());
    EXPECT_TRUE(firmwareSettings(SiteSettings::parse(""), {}).manifestKeyPem.isEmpty());
    // The shipped file names a TLS entry and a manifest key.
    const SiteSettings shipped = SiteSettings::loadFromFile(QStringLiteral(TARVIK_SOURCE_RESOURCES "/site.dat"));
    const FwUpdateManager::Settings s = firmwareSettings(shipped, {});
    ASSERT_EQ(s.servers.size(), 1);
    EXPECT_TRUE(s.servers[0].tls);
    EXPECT_FALSE(s.manifestKeyPem.isEmpty());
}
