#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>

// Takes the place of the web browser for http and https links while it lives, and
// records every address the program asks to open.
class UrlRecorder : public QObject {
    Q_OBJECT
  public:
    UrlRecorder() {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    ~UrlRecorder() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }

    QList<QUrl> opened;

  public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// Runs the event loop until `done` holds or `ms` have passed; returns `done()`.
inline bool Wait_Until(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}
