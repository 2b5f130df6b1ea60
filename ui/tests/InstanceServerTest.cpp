// One window serving the requests of later processes, wired to the event
// loop: handing over, a second window taking over, and requests that arrive
// while a popup menu or a modal box is open. (The channel's own cases, the
// hostile clients among them, are in handover/tests.) Then what a request
// does to the window.

#include "FindBox.h"
#include "FindResults.h"
#include "FormTest.h"
#include "HandOver.h"
#include "InstanceServer.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <vector>

using namespace tervain;
using namespace std::chrono_literals;

namespace {

// The first member hides Eagle 4 entries and the second hides Eagle 3 entries, matching the boxes
// E3 and E4. With both false neither box is ticked and entries of both versions show.
constexpr VersionFilter Eagle3Only{true, false};
constexpr VersionFilter Eagle4Only{false, true};
constexpr VersionFilter BothVersions{false, false};

// A caller in a thread of its own: it waits for the window's answer, which
// this thread's event loop gives.
std::future<HandOverResult> Caller(const Request& request, const SocketPlace& place)
{
    // The lambda copies request and place, so the thread does not depend on the references the
    // caller passed in. The launch policy matters too: a deferred task would run only inside
    // get(), and Ready() would never see it finish.
    return std::async(std::launch::async, [=] { return HandOver(request, place); });
}

bool Ready(const std::future<HandOverResult>& caller)
{
    // A wait of zero only asks for the state, so polling this never holds up the event loop that
    // has to answer the caller.
    return caller.wait_for(0s) == std::future_status::ready;
}

// Hands the request over as `tervain PATH` does and tells what became of it.
Handed HandedOver(const Request& request, const SocketPlace& place)
{
    // The caller needs its own thread because HandOver waits for an answer that the server gives
    // from this thread's event loop. Called directly from here it would hold up the very loop it
    // waits for.
    std::future<HandOverResult> caller = Caller(request, place);
    // The window answers while this waits; the caller's own wait is bounded.
    [[maybe_unused]] const bool answered = QTest::qWaitFor([&] { return Ready(caller); }, 5000);
    // If the five seconds pass unanswered, get() still waits for HandOver to give up and returns
    // what it reports, so a timeout needs no result of its own.
    return caller.get().How;
}

// A client that sends its bytes in one write and stays.
int RawClient(const SocketPlace& place, const std::string& bytes)
{
    // The socket is written by hand because HandOver sends a single request, and the test needs
    // bytes that HandOver would not produce.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed above, and that supplies the NUL after the copied name. The name must
    // therefore be shorter than sun_path.
    std::memcpy(address.sun_path, place.Socket.data(), place.Socket.size());
    // Connecting succeeds as soon as the kernel has queued the connection, before the server
    // accepts it, so this may run on the thread whose event loop does the accepting. MSG_NOSIGNAL
    // turns a connection already closed at the other end into an error instead of a SIGPIPE that
    // would end the test program. A partial write counts as failure.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) {
        ::close(fd);
        return -1;
    }
    // The descriptor now belongs to the test, which has to close it.
    return fd;
}

} // namespace

// Lets QVariant carry the filter, which the "before" and "boxes" columns and QFETCH need. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(tervain::VersionFilter)

class InstanceServerTest : public FormTest {
    Q_OBJECT

    QTemporaryDir folder;
    // Where is optional and is followed by the reason for its absence. init() fills it before each
    // test, so Where() may dereference it without asking.
    FoundPlace place;
    // The requests that servers made by Server() have passed on, in order of arrival. One test
    // object runs all the slots, so init() has to empty this.
    std::vector<Request> served;

    std::unique_ptr<InstanceServer> Server()
    {
        // The handler keeps a pointer to the test object, which outlives the servers because they
        // are locals of the test functions. The new server does not listen until Listen or
        // ListenOnceShown is called.
        return std::make_unique<InstanceServer>([this](const Request& request) { served.push_back(request); });
    }
    const SocketPlace& Where() const { return *place.Where; }

private slots:
    void init()
    {
        // The folder lives as long as the test object, so each test uses the same socket name and
        // sees whatever an earlier one left there.
        QVERIFY(folder.isValid());
        const std::string socket = folder.filePath(QStringLiteral("tervain.socket")).toStdString();
        place = {SocketPlace{socket, socket + ".lock"}, {}};
        served.clear();
    }

    // Runs after the test's locals are gone, so a server or a modal box is destroyed before the
    // window. Tests that opened no window leave form null, and resetting it does nothing.
    void cleanup() { form.reset(); }

    void handsTheRequestToTheWindowServing()
    {
        QCOMPARE(HandedOver({Eagle4Only, "B."}, Where()), Handed::NoWindow);
        const auto server = Server();
        server->Listen(place);
        QVERIFY(server->IsListening());
        const Request request{Eagle3Only, "B.signals.vias.drill"};
        QCOMPARE(HandedOver(request, Where()), Handed::Taken);
        // Taken tells the caller that the request was accepted, not that it was served. The
        // handler may run after the answer, so the count is retried.
        QTRY_COMPARE(served.size(), 1U);
        QVERIFY(served.front() == request);
    }

    void listensOnceTheWindowHasBeenPainted()
    {
        form = std::make_unique<TMainForm>();
        const auto server = Server();
        server->ListenOnceShown(*form, place);
        // The event loop runs for a while with the window built but hidden. That shows it is the
        // showing, and not merely a running loop, that starts the listening.
        QTest::qWait(100);
        QVERIFY(!server->IsListening());
        QCOMPARE(HandedOver({Eagle4Only, "B."}, Where()), Handed::NoWindow);
        form->show();
        QTRY_VERIFY(server->IsListening());
        QCOMPARE(HandedOver({Eagle4Only, "B."}, Where()), Handed::Taken);
        QTRY_COMPARE(served.size(), 1U);
    }

    // One request per connection: a client that writes more costs the
    // window no more than one reveal.
    void ofTwoRequestsInOneWriteOnlyTheFirstIsServed()
    {
        const auto server = Server();
        server->Listen(place);
        const int client = RawClient(Where(), *Encode({Eagle4Only, "L.layers.color"}) + *Encode({Eagle3Only, "S."}));
        QVERIFY(client >= 0);
        QTRY_COMPARE(served.size(), 1U);
        QCOMPARE(served[0].Path, "L.layers.color");
        // A retried comparison passes at once when the count is already 1, so the pause is what
        // gives a second request the time to turn up.
        QTest::qWait(200);
        QTRY_COMPARE(served.size(), 1U);
        ::close(client);
    }

    void aSecondWindowTakesOverOnceTheFirstHasGone()
    {
        auto first = Server();
        std::vector<Request> second;
        // The vector is declared before the server that refers to it, and so outlives it.
        InstanceServer other([&second](const Request& request) { second.push_back(request); });
        first->Listen(place);
        other.Listen(place);
        QVERIFY(first->IsListening());
        // The second server's Listen finds the place taken and does not listen, but the server
        // stays ready to try again: no further Listen call is made before it takes over below.
        QVERIFY(!other.IsListening());
        QCOMPARE(HandedOver({Eagle4Only, "B."}, Where()), Handed::Taken);
        QTRY_COMPARE(served.size(), 1U);
        QVERIFY(second.empty());

        first.reset();
        QTRY_VERIFY_WITH_TIMEOUT(other.IsListening(), 1000);
        QCOMPARE(HandedOver({Eagle4Only, "L."}, Where()), Handed::Taken);
        QTRY_COMPARE(second.size(), 1U);
        QCOMPARE(second.front().Path, "L.");
    }

    // The callers are told at once; the newest request waits for the box.
    void onlyTheNewestRequestWaitsForAModalBoxToClose()
    {
        OpenForm();
        const auto server = Server();
        server->Listen(place);
        QDialog box(form.get());
        box.setModal(true);
        // Shown with show() and not exec(), which would not return until the box closed and would
        // keep the test from sending its requests.
        box.show();
        QTRY_VERIFY(QApplication::activeModalWidget() == &box);
        for (const char* path : {"B.", "S.", "L.layers.color"}) {
            // Each caller is timed by itself, since the box stays open throughout and a caller
            // that waited for it to close would run far past the limit.
            QElapsedTimer clock;
            clock.start();
            QCOMPARE(HandedOver({Eagle4Only, path}, Where()), Handed::Taken);
            QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        }
        QTest::qWait(300);
        QVERIFY(served.empty());
        QVERIFY(server->HasWaiting());
        box.close();
        QTRY_COMPARE(served.size(), 1U);
        QCOMPARE(served.front().Path, "L.layers.color");
        // Gives "B." and "S." time to arrive after all. Of the three requests only the last may be
        // served, so a queue in place of the single waiting one would fail here.
        QTest::qWait(300);
        QTRY_COMPARE(served.size(), 1U);
    }

    void aRequestClosesThePopupMenuAndIsServed()
    {
        OpenForm();
        const auto server = Server();
        server->Listen(place);
        form->PopupMenu1->popup(form->mapToGlobal(QPoint(50, 50)));
        QTRY_VERIFY(QApplication::activePopupWidget() == form->PopupMenu1);
        QCOMPARE(HandedOver({Eagle4Only, "B."}, Where()), Handed::Taken);
        QTRY_COMPARE(served.size(), 1U);
        QVERIFY(!form->PopupMenu1->isVisible());
        QVERIFY(!QApplication::activePopupWidget());
    }

    void withNoPrivateFolderTheWindowServesNothing()
    {
        const auto server = Server();
        server->Listen({std::nullopt, "/tmp/tervain-0 belongs to another user"});
        QVERIFY(!server->IsListening());
        // The place of init() was not passed to this server. As the folder is shared, the check
        // also depends on earlier servers having removed their sockets.
        QVERIFY(!QFileInfo::exists(QString::fromStdString(Where().Socket)));
    }

    void somethingElseAtTheNameIsLeftAlone()
    {
        // The directory stays at that name for the rest of the run. Slots run in the order they
        // are declared, and the ones after this open no server; a test that listens belongs above
        // it.
        QVERIFY(QDir().mkdir(QString::fromStdString(Where().Socket)));
        const auto server = Server();
        server->Listen(place);
        QVERIFY(!server->IsListening());
        QVERIFY(QFileInfo(QString::fromStdString(Where().Socket)).isDir());
        QCOMPARE(HandedOver({Eagle4Only, "B."}, Where()), Handed::NotASocket);
    }

    void aPathIsRevealedAsFindsEnterRevealsIt()
    {
        OpenForm();
        // From here on the tests call OpenAt directly, with no server or socket in between.
        form->OpenAt(Eagle4Only, "B.signals.vias.drill");
        QCOMPARE(Status(), QStringLiteral("B.signals.vias.drill [int: u]"));
        QTreeWidgetItem* drill = form->TypeTree->currentItem();
        QVERIFY(drill && drill->isSelected());
        QCOMPARE(drill->text(0), QStringLiteral("drill [int: u]"));
        QVERIFY(drill->parent()->isExpanded() && drill->parent()->parent()->isExpanded());
        QVERIFY(form->TypeTree->hasFocus());
        QVERIFY(!form->Finder || !form->Finder->isVisible());
    }

    void theBoxesAreSetAsClicksSetThem_data()
    {
        QTest::addColumn<VersionFilter>("before");
        QTest::addColumn<VersionFilter>("boxes");
        // Nine rows, named by their digits: "10 to 01" goes from Eagle 3 only to Eagle 4 only.
        // Both boxes ticked is left out because they exclude each other.
        for (VersionFilter before : {Eagle3Only, Eagle4Only, BothVersions}) {
            for (VersionFilter boxes : {Eagle3Only, Eagle4Only, BothVersions}) {
                QTest::addRow("%d%d to %d%d", before.Eagle3Only, before.Eagle4Only, boxes.Eagle3Only,
                              boxes.Eagle4Only)
                    << before << boxes;
            }
        }
    }

    void theBoxesAreSetAsClicksSetThem()
    {
        QFETCH(VersionFilter, before);
        QFETCH(VersionFilter, boxes);
        OpenForm();
        form->E3->setChecked(before.Eagle3Only);
        form->E4->setChecked(before.Eagle4Only);
        // An open find box follows the boxes as it does a click.
        QTest::keySequence(form->TypeTree, QKeySequence::Find);
        QTest::keyClicks(form->Finder->Entry, QStringLiteral("diameter"));
        int clicks = 0;
        // Connected after the boxes were set up, so that only the clicks made by OpenAt are
        // counted.
        for (QCheckBox* box : {form->E3, form->E4})
            connect(box, &QCheckBox::clicked, this, [&clicks] { ++clicks; });

        form->OpenAt(boxes, "B.signals.vias.diameter");
        QCOMPARE(form->E3->isChecked(), boxes.Eagle3Only);
        QCOMPARE(form->E4->isChecked(), boxes.Eagle4Only);
        // Clicks are expected exactly when a box has to change: none for "10 to 10", at least one
        // for "10 to 01". Their number is left open, since one click can change both boxes.
        QCOMPARE(clicks > 0, before.Eagle3Only != boxes.Eagle3Only || before.Eagle4Only != boxes.Eagle4Only);
        if (boxes.Eagle4Only) {
            // Eagle 3's diameter does not exist there: the path without
            // "[layer]" names the layered one.
            QCOMPARE(Status().trimmed(), QStringLiteral("B.signals.vias.diameter[layer] [int: u]"));
        } else {
            // With neither box ticked the Eagle 3 member is the one found, and it carries its
            // marker. Under Eagle 3 only the marker is dropped but the blank before it stays.
            QCOMPARE(Status(), QStringLiteral("B.signals.vias.diameter [int: u]") +
                                   (boxes.Eagle3Only ? " " : " {E3 only}"));
        }
    }

    void aPathThatNamesNoMemberIsLookedForInTheFindBox()
    {
        OpenForm();
        form->OpenAt(Eagle4Only, "magenta");
        QVERIFY(form->Finder && form->Finder->isVisible());
        QCOMPARE(form->Finder->Entry->text(), QStringLiteral("magenta"));
        ResultList* results = form->Finder->Results;
        QCOMPARE(results->CurrentRow(), 0);
        QCOMPARE(results->model()->index(0, 0).data().toString(), QStringLiteral("L.layers.color [5 -> Magenta]"));
        QVERIFY(form->Finder->Entry->hasFocus());
        // Looking for the text reveals nothing: the first result is current in the list, while the
        // tree keeps no selection and the status line its first text.
        QCOMPARE(Status(), QStringLiteral("ShowItem"));
        QVERIFY(form->TypeTree->selectedItems().isEmpty());
        // Typing starts a new query.
        QTest::keyClicks(form->Finder->Entry, QStringLiteral("drill"));
        // The entry held "magenta" with the cursor in it, so text that merely took the focus would
        // now read as both words joined.
        QCOMPARE(form->Finder->Entry->text(), QStringLiteral("drill"));
    }

    void aRevealClosesAnOpenFindBox()
    {
        OpenForm();
        form->OpenAt(Eagle4Only, "magenta");
        QVERIFY(form->Finder->isVisible());
        // This path names a member, so it is revealed in the tree, unlike "magenta", which opened
        // the box.
        form->OpenAt(Eagle4Only, "L.layers.color");
        QCOMPARE(Status(), QStringLiteral("L.layers.color [int: see below]"));
        QVERIFY(!form->Finder->isVisible());
    }
};

// Creates the QApplication that widgets need and runs the private slots. The .moc file has to be
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(InstanceServerTest)
#include "InstanceServerTest.moc"
