#include "toolkit/qt_notifier.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

#include "platform/main_thread.h"

namespace toolkit {

namespace {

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

}  // namespace

void QtNotifier::showMessage(const std::string& title, const std::string& text, platform::NotifyIcon icon) {
    onMainThread([&] {
        QMessageBox box(iconOf(icon), QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.exec();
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
        answer = box.exec() == QMessageBox::Yes;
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
        const int chosen = box.exec();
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
