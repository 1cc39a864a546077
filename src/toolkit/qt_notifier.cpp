#include "toolkit/qt_notifier.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/string_table.h"
#include "platform/main_thread.h"
#include "platform/quit_signal.h"

namespace toolkit {

namespace {

BoxObserver boxObserver;

// The box's buttons in the language of the program's string table.
void labelButtons(QMessageBox& box) {
    static constexpr std::pair<QMessageBox::StandardButton, const char*> kLabels[] = {
        {QMessageBox::Ok, "OK"}, {QMessageBox::Yes, "Yes"}, {QMessageBox::No, "No"}, {QMessageBox::Cancel, "Cancel"}};
    for (const auto& [which, key] : kLabels) {
        if (QAbstractButton* button = box.button(which)) button->setText(QString::fromStdString(StringTable::getNarrow(key)));
    }
}

QMessageBox::Icon iconOf(platform::NotifyIcon icon) {
    switch (icon) {
    case platform::NotifyIcon::Information: return QMessageBox::Information;
    case platform::NotifyIcon::Warning: return QMessageBox::Warning;
    case platform::NotifyIcon::Error: return QMessageBox::Critical;
    case platform::NotifyIcon::Question: return QMessageBox::Question;
    case platform::NotifyIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

template <class F>
void onMainThread(F&& body) {
    if (platform::MainThread::isMainThread()) {
        body();
    } else {
        platform::MainThread::call(std::forward<F>(body));
    }
}

// An X atom by name (0 when it cannot be had).
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply) return 0;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// While a box waits, the windows it blocks never hear of their close box: the toolkit drops
// the window manager's request for a blocked window. This filter sees the request first: a
// close asked of any window but the box itself is a request to quit the program.
class BlockedCloseWatch : public QAbstractNativeEventFilter {
public:
    explicit BlockedCloseWatch(const QWidget& box) : box(box) {
        auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection()) return;
        protocols = internAtom(x11->connection(), "WM_PROTOCOLS");
        deleteWindow = internAtom(x11->connection(), "WM_DELETE_WINDOW");
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (!protocols || !deleteWindow || eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->format != 32 || client->type != protocols || client->data.data32[0] != deleteWindow) return false;
        if (client->window == static_cast<xcb_window_t>(box.winId())) return false;
        platform::requestQuit();
        return false;
    }

private:
    const QWidget& box;
    xcb_atom_t protocols = 0;
    xcb_atom_t deleteWindow = 0;
};

// Runs the box and answers the button chosen. In a program that reads quit requests
// (platform::installQuitSignals), the box is not shown once one has come, and ends while it
// waits when SIGTERM or SIGINT arrives or a window it blocks is closed: it answers
// `quitAnswer` then, the choice that does nothing, and the program ends as it was asked.
int runBox(QMessageBox& box, QMessageBox::StandardButton quitAnswer) {
    labelButtons(box);
    if (boxObserver) boxObserver(box);
    if (!platform::quitSignalsInstalled()) return box.exec();
    if (platform::quitSignalled()) return quitAnswer;
    bool quit = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &box, [&] {
        if (!platform::quitSignalled() || quit) return;
        quit = true;
        box.reject();
    });
    poll.start();
    BlockedCloseWatch watch(box);
    if (qApp) qApp->installNativeEventFilter(&watch);
    const int chosen = box.exec();
    if (qApp) qApp->removeNativeEventFilter(&watch);
    return quit ? quitAnswer : chosen;
}

}  // namespace

void setBoxObserver(BoxObserver observer) { boxObserver = std::move(observer); }

void QtNotifier::showMessage(const std::string& title, const std::string& text, platform::NotifyIcon icon) {
    onMainThread([&] {
        QMessageBox box(iconOf(icon), QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        runBox(box, QMessageBox::Ok);
    });
}

bool QtNotifier::askYesNo(const std::string& title, const std::string& text, platform::NotifyIcon icon,
                          bool defaultAnswer) {
    bool answer = defaultAnswer;
    onMainThread([&] {
        QMessageBox box(iconOf(icon), QString::fromStdString(title), QString::fromStdString(text),
                        QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(defaultAnswer ? QMessageBox::Yes : QMessageBox::No);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        answer = runBox(box, QMessageBox::No) == QMessageBox::Yes;
    });
    return answer;
}

platform::Answer QtNotifier::askYesNoCancel(const std::string& title, const std::string& text,
                                            platform::NotifyIcon icon, platform::Answer defaultAnswer) {
    platform::Answer answer = defaultAnswer;
    onMainThread([&] {
        QMessageBox box(iconOf(icon), QString::fromStdString(title), QString::fromStdString(text),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(defaultAnswer == platform::Answer::Yes  ? QMessageBox::Yes
                             : defaultAnswer == platform::Answer::No ? QMessageBox::No
                                                                     : QMessageBox::Cancel);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        const int chosen = runBox(box, QMessageBox::Cancel);
        answer = chosen == QMessageBox::Yes  ? platform::Answer::Yes
                 : chosen == QMessageBox::No ? platform::Answer::No
                                             : platform::Answer::Cancel;
    });
    return answer;
}

bool QtNotifier::openWithDesktop(const std::string& path) {
    bool opened = false;
    // An address with a scheme (http, https, file) opens as given; anything else is a file.
    const QString text = QString::fromStdString(path);
    const QUrl url = text.contains(QLatin1String("://")) ? QUrl(text) : QUrl::fromLocalFile(text);
    onMainThread([&] { opened = QDesktopServices::openUrl(url); });
    return opened;
}

}  // namespace toolkit
