/*
 * Runs one HTTP GET at a time and turns its outcome into a single yes-or-no signal. Start sends
 * the request and arms the deadline; the end of the reply, an oversized answer and the time-out
 * each lead to Finish. A non-null reply_ marks a running query, so a handler called after the
 * teardown does nothing. Abort shares that teardown but emits no signal.
 */
#include "logic/VersionQuery.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "logic/MakerWeb.h"
#include "logic/VersionCheck.h"

namespace {

const QByteArray kAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
const QByteArray kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";

constexpr int kFirstSuccessStatus = 200;
constexpr int kLastSuccessStatus = 299;

QNetworkRequest Version_Request(const QUrl& base) {
    QNetworkRequest request(Version_Query_Url(base));
    request.setRawHeader("Accept", kAccept);
    request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
    // No cookies either way, nothing from a cache, plain HTTP/1.1.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    return request;
}

}  // namespace

VersionQuery::VersionQuery(const QUrl& base, QObject* parent)
    : QObject(parent), base_(base), manager_(new QNetworkAccessManager(this)) {
    manager_->setProxy(QNetworkProxy::NoProxy);
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer);
    connect(&deadline_, &QTimer::timeout, this, [this] { Finish(false); });
}

bool VersionQuery::Start() {
    if (Running()) return false;
    answer_.clear();
    // Credentials are never offered: a service that asks for them gives an error.
    reply_ = manager_->get(Version_Request(base_));
    connect(reply_, &QNetworkReply::readyRead, this, &VersionQuery::Read_Available);
    connect(reply_, &QNetworkReply::finished, this, &VersionQuery::Reply_Finished);
    deadline_.start(timeOut_);
    return true;
}

void VersionQuery::Abort() {
    deadline_.stop();
    Drop_Reply();
}

void VersionQuery::Read_Available() {
    if (!reply_) return;
    // Reads at most one byte past the limit, enough to tell too long from just fitting: 65536
    // bytes in all pass, the 65537th ends the query.
    answer_ += reply_->read(kMaxAnswerBytes + 1 - answer_.size());
    if (answer_.size() > kMaxAnswerBytes) Finish(false);
}

void VersionQuery::Reply_Finished() {
    if (!reply_) return;
    // Takes the bytes still waiting in the reply; this may itself call Finish, hence the second
    // test of reply_.
    Read_Available();
    if (!reply_) return;  // the answer was too long
    // Without an HTTP status the attribute converts to 0, which lies outside 200 to 299 and counts
    // as a failure.
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply_->error() == QNetworkReply::NoError && status >= kFirstSuccessStatus &&
                    status <= kLastSuccessStatus;
    Finish(ok && Is_Newer_Version(QString::fromUtf8(answer_)));
}

// The reply is dropped before the signal goes out, so a slot connected to Answered finds Running()
// false and may call Start again.
void VersionQuery::Finish(bool newer) {
    if (!reply_) return;
    deadline_.stop();
    Drop_Reply();
    emit Answered(newer);
}

// Clearing reply_ and disconnecting come before abort(), which emits finished and would otherwise
// re-enter Reply_Finished. Deletion is deferred because this can run inside one of the reply's own
// signals.
void VersionQuery::Drop_Reply() {
    if (!reply_) return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}
