// One window serving the requests of later processes: handing over, taking
// over a name left behind, two windows at once, clients that misbehave, and
// requests that arrive while a modal box is open or the window is busy. Then
// what a request does to the window.

#include "FindBox.h"
#include "FindResults.h"
#include "FormTest.h"
#include "InstanceServer.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMenu>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

using namespace tervain;
using namespace std::chrono_literals;

namespace {

constexpr VersionFilter Eagle3Only{true, false};
constexpr VersionFilter Eagle4Only{false, true};
constexpr VersionFilter BothVersions{false, false};

// What a killed window leaves behind: the socket file, with no one listening.
bool LeaveStaleSocket(const QString& name)
{
    const QByteArray path = name.toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// A client that connects and sends what it is given, and then stays.
std::unique_ptr<QLocalSocket> Client(const QString& name, const QByteArray& bytes)
{
    auto client = std::make_unique<QLocalSocket>();
    client->connectToServer(name);
    if (!client->waitForConnected(1000))
        return nullptr;
    client->write(bytes);
    client->waitForBytesWritten(1000);
    return client;
}

} // namespace

Q_DECLARE_METATYPE(tervain::VersionFilter)

class InstanceServerTest : public FormTest {
    Q_OBJECT

    QTemporaryDir folder;
    QString name;
    std::vector<Request> served;

    std::unique_ptr<InstanceServer> Server(std::chrono::milliseconds patience = 2s)
    {
        return std::make_unique<InstanceServer>([this](const Request& request) { served.push_back(request); },
                                                patience);
    }

private slots:
    void init()
    {
        QVERIFY(folder.isValid());
        name = folder.filePath(QStringLiteral("tervain.socket"));
        served.clear();
    }

    void cleanup() { form.reset(); }

    void handsTheRequestToTheWindowServing()
    {
        QVERIFY(!HandToRunningWindow({Eagle4Only, "B."}, name));
        const auto server = Server();
        QVERIFY(server->Listen(name));
        QVERIFY(QFileInfo(name).permissions() == (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                 QFile::ReadUser | QFile::WriteUser | QFile::ExeUser));
        const Request request{Eagle3Only, "B.signals.vias.drill"};
        QVERIFY(HandToRunningWindow(request, name));
        QTRY_COMPARE(served.size(), 1U);
        QVERIFY(served.front() == request);
    }

    // The window was busy while the request came and its process ended.
    void servesARequestThatCameWhileBusy()
    {
        const auto server = Server();
        QVERIFY(server->Listen(name));
        QVERIFY(HandToRunningWindow({Eagle4Only, "L.layers.color"}, name));
        QVERIFY(HandToRunningWindow({BothVersions, "S."}, name));
        QVERIFY(served.empty());
        QTRY_COMPARE(served.size(), 2U);
        QCOMPARE(served[0].Path, "L.layers.color");
        QCOMPARE(served[1].Path, "S.");
    }

    void listensOnceTheWindowHasBeenPainted()
    {
        form = std::make_unique<TMainForm>();
        const auto server = Server();
        server->ListenOnceShown(*form, name);
        QTest::qWait(100);
        QVERIFY(!server->IsListening());
        QVERIFY(!HandToRunningWindow({Eagle4Only, "B."}, name));
        form->show();
        QTRY_VERIFY(server->IsListening());
        QVERIFY(HandToRunningWindow({Eagle4Only, "B."}, name));
        QTRY_COMPARE(served.size(), 1U);
    }

    void takesOverTheNameOfAKilledWindow()
    {
        QVERIFY(LeaveStaleSocket(name));
        QVERIFY(QFileInfo::exists(name));
        QVERIFY(!HandToRunningWindow({Eagle4Only, "B."}, name));
        const auto server = Server();
        QVERIFY(server->Listen(name));
        QVERIFY(HandToRunningWindow({Eagle4Only, "B."}, name));
        QTRY_COMPARE(served.size(), 1U);
    }

    void aSecondWindowLeavesTheNameToTheFirst()
    {
        const auto first = Server();
        std::vector<Request> second;
        InstanceServer other([&second](const Request& request) { second.push_back(request); });
        QVERIFY(first->Listen(name));
        QVERIFY(!other.Listen(name));
        QVERIFY(HandToRunningWindow({Eagle4Only, "B."}, name));
        QTRY_COMPARE(served.size(), 1U);
        QTest::qWait(100);
        QVERIFY(second.empty());
        QVERIFY(first->IsListening());
    }

    void misbehavingClientsAreDroppedWithoutHoldingUpOthers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("half a request") << QByteArray("tervain-request-1 eagle4-only B.sig");
        QTest::newRow("garbage") << QByteArray("GET / HTTP/1.0\r\n\r\n");
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe\n\x01", 5);
        QTest::newRow("bad UTF-8") << QByteArray("tervain-request-1 eagle4-only B.\xc0\xae\n");
        QTest::newRow("an escape sequence") << QByteArray("tervain-request-1 eagle4-only \x1b]0;x\x07\n");
        QTest::newRow("two requests") << QByteArray("tervain-request-1 eagle4-only B.\n"
                                                     "tervain-request-1 eagle4-only L.\n");
        QTest::newRow("too long") << QByteArray(MaxRequestBytes + 10, 'x');
        QTest::newRow("too long, then a line") << QByteArray(MaxRequestBytes + 10, 'x') + '\n';
    }

    void misbehavingClientsAreDroppedWithoutHoldingUpOthers()
    {
        QFETCH(QByteArray, bytes);
        const auto server = Server(500ms);
        QVERIFY(server->Listen(name));
        const std::unique_ptr<QLocalSocket> bad = Client(name, bytes);
        QVERIFY(bad);
        // Served long before the misbehaving client's time is up.
        QElapsedTimer clock;
        clock.start();
        QVERIFY(HandToRunningWindow({Eagle4Only, "B."}, name));
        QTRY_COMPARE(served.size(), 1U);
        QVERIFY2(clock.elapsed() < 400, qPrintable(QString::number(clock.elapsed())));
        QTRY_COMPARE_WITH_TIMEOUT(bad->state(), QLocalSocket::UnconnectedState, 2000);
        QCOMPARE(served.size(), 1U);
        QVERIFY(served.front() == (Request{Eagle4Only, "B."}));
    }

    void tooManyClientsAtOnceAreTurnedAway()
    {
        const auto server = Server(1s);
        QVERIFY(server->Listen(name));
        std::vector<std::unique_ptr<QLocalSocket>> silent;
        for (std::size_t i = 0; i < 3 * InstanceServer::MaxClients; ++i)
            silent.push_back(Client(name, {}));
        QTRY_VERIFY(std::count_if(silent.begin(), silent.end(), [](const auto& client) {
                        return client->state() == QLocalSocket::UnconnectedState;
                    }) >= static_cast<long>(2 * InstanceServer::MaxClients));
        // Once the silent ones have been dropped, requests are served again.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(silent.begin(), silent.end(),
                        [](const auto& client) { return client->state() == QLocalSocket::UnconnectedState; }),
            3000);
        QVERIFY(HandToRunningWindow({Eagle4Only, "B."}, name));
        QTRY_COMPARE(served.size(), 1U);
    }

    void waitsForAModalBoxToClose()
    {
        OpenForm();
        const auto server = Server();
        QVERIFY(server->Listen(name));
        QDialog box(form.get());
        box.setModal(true);
        box.show();
        QTRY_VERIFY(QApplication::activeModalWidget() == &box);
        QVERIFY(HandToRunningWindow({Eagle4Only, "B."}, name));
        QTest::qWait(400);
        QVERIFY(served.empty());
        box.close();
        QTRY_COMPARE(served.size(), 1U);
    }

    void waitsForThePopupMenuToClose()
    {
        OpenForm();
        const auto server = Server();
        QVERIFY(server->Listen(name));
        form->PopupMenu1->popup(form->mapToGlobal(QPoint(50, 50)));
        QTRY_VERIFY(QApplication::activePopupWidget() == form->PopupMenu1);
        QVERIFY(HandToRunningWindow({Eagle4Only, "B."}, name));
        QTest::qWait(400);
        QVERIFY(served.empty());
        form->PopupMenu1->close();
        QTRY_COMPARE(served.size(), 1U);
    }

    void aPathIsRevealedAsFindsEnterRevealsIt()
    {
        OpenForm();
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
        for (QCheckBox* box : {form->E3, form->E4})
            connect(box, &QCheckBox::clicked, this, [&clicks] { ++clicks; });

        form->OpenAt(boxes, "B.signals.vias.diameter");
        QCOMPARE(form->E3->isChecked(), boxes.Eagle3Only);
        QCOMPARE(form->E4->isChecked(), boxes.Eagle4Only);
        QCOMPARE(clicks > 0, before.Eagle3Only != boxes.Eagle3Only || before.Eagle4Only != boxes.Eagle4Only);
        if (boxes.Eagle4Only) {
            // Eagle 3's diameter does not exist there: the path without
            // "[layer]" names the layered one.
            QCOMPARE(Status().trimmed(), QStringLiteral("B.signals.vias.diameter[layer] [int: u]"));
        } else {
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
        QCOMPARE(Status(), QStringLiteral("ShowItem"));
        QVERIFY(form->TypeTree->selectedItems().isEmpty());
        // Typing starts a new query.
        QTest::keyClicks(form->Finder->Entry, QStringLiteral("drill"));
        QCOMPARE(form->Finder->Entry->text(), QStringLiteral("drill"));
    }

    void aRevealClosesAnOpenFindBox()
    {
        OpenForm();
        form->OpenAt(Eagle4Only, "magenta");
        QVERIFY(form->Finder->isVisible());
        form->OpenAt(Eagle4Only, "L.layers.color");
        QCOMPARE(Status(), QStringLiteral("L.layers.color [int: see below]"));
        QVERIFY(!form->Finder->isVisible());
    }
};

QTEST_MAIN(InstanceServerTest)
#include "InstanceServerTest.moc"
