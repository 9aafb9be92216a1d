#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

// Asks the maker's web service, without blocking, whether a newer version of the
// configurator exists. Every failure (no network, an error status, a broken or too
// long answer, no answer within the time-out) counts as "not newer"; nothing is
// reported to the user.
class VersionQuery : public QObject {
    Q_OBJECT
  public:
    // The whole check, connection and answer, ends within this time.
    static constexpr std::chrono::milliseconds kTimeOut{10000};
    // An answer is one short line; a longer one is not an answer of the service.
    static constexpr qint64 kMaxAnswerBytes = 64 * 1024;

    // `base` gives scheme, host and port of the service (the maker's site by default).
    explicit VersionQuery(const QUrl& base, QObject* parent = nullptr);

    void Set_Base_Url(const QUrl& base) { base_ = base; }
    QUrl Base_Url() const { return base_; }
    void Set_Time_Out(std::chrono::milliseconds timeOut) { timeOut_ = timeOut; }

    // Sends the query; Answered follows exactly once. False, and nothing sent, while
    // an earlier query is still running.
    bool Start();
    bool Running() const { return !reply_.isNull(); }
    // Ends a running query without an answer.
    void Abort();

  signals:
    void Answered(bool newer);

  private:
    void Read_Available();
    void Reply_Finished();
    void Finish(bool newer);
    void Drop_Reply();

    QUrl base_;
    std::chrono::milliseconds timeOut_ = kTimeOut;
    QNetworkAccessManager* manager_;
    QPointer<QNetworkReply> reply_;
    QByteArray answer_;
    QTimer deadline_;
};
