/*
 * Checks how a version answer is turned into "newer" or "not newer", first as plain text rules,
 * then through a query to a local HTTP server, then in the two windows that show the outcome. The
 * query tests share a helper that starts a query, runs the event loop until the answer signal and
 * measures the time taken. The window tests redirect the window's own query to the local server
 * before triggering it, then wait for it to stop running and look at the link label. Failures such
 * as an error status, silence or a refused connection are expected to look like "not newer",
 * without any message box.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "LocalHttpServer.h"
#include "ShellFixture.h"
#include "UrlRecorder.h"
#include "logic/MakerWeb.h"
#include "logic/VersionCheck.h"
#include "logic/VersionQuery.h"
#include "shell/UFabricoreFirmWare.h"
#include "shell/USoftOptions.h"

using namespace std::chrono_literals;

namespace {

struct Answer {
    bool newer = false;
    qint64 ms = 0;  // from the start of the query to its answer
};

// Turns the asynchronous query into a blocking call: the signal fills `result` while Wait_Until
// waits, for up to 20 s. If no answer comes, the test fails and `newer` reads false.
Answer Ask(VersionQuery& query) {
    std::optional<bool> result;
    const auto link = QObject::connect(&query, &VersionQuery::Answered,
                                       [&result](bool newer) { result = newer; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(query.Start());
    EXPECT_TRUE(Wait_Until([&] { return result.has_value(); }, 20000)) << "no answer";
    // The lambda holds a reference to the local `result`, and callers reuse the query, so the
    // connection must not outlive this call.
    QObject::disconnect(link);
    return {result.value_or(false), clock.elapsed()};
}

}  // namespace

TEST(VersionAnswer, NumbersAndTheNewerRule) {
    struct Case {
        QString answer;
        int number;  // Conv_Version of the answer
        bool newer;
    };
    // The `newer` column holds for a program version of 2001: "VER. 2.002" gives 2002 and is
    // newer, while 2001 itself is not, because the comparison is strict. Text that yields no
    // number gives -1.
    const Case cases[] = {
        {"VER. 2.002", 2002, true},
        {"VER. 2.001", 2001, false},  // the same version
        {"VER. 1.999", 1999, false},
        {"ver. 0.000", 0, false},  // "no version" in any capitals
        {"VER. 0.000", 0, false},
        {"VER. 2.1", -1, false},  // fewer than five characters after the blank
        {"2.002", 2002, true},    // no prefix: the whole text
        {"VER. 2.010", 2010, true},
        {"VER. 10.01", -1, false},  // "1.01" is no number
        // Conv_Version takes the part after the leading blank; the rule trims first.
        {" \tVER. 3.000\r\n", -1, true},
        {"VER. 2.0029", 2002, true},  // only the first five characters count
        {"VER.2.002", -1, false},     // no blank: "VER.2" is no number
        {"VER. x.yzw", -1, false},
        {"VER. -.001", -1, false},
        {"", -1, false},
        {"<html>Not Found</html>", -1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Conv_Version(c.answer), c.number) << c.answer.toStdString();
        EXPECT_EQ(Is_Newer_Version(c.answer), c.newer) << c.answer.toStdString();
    }
    // Pins the version the table above is written against; when kSoftwareVersion changes, the
    // expected `newer` values need another look.
    EXPECT_EQ(Conv_Version(kSoftwareVersion), 2001);
}

TEST(VersionQueryAgainstServer, AnswersAndFailures) {
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    VersionQuery query(server.base());
    struct Case {
        int status;
        QByteArray body;
        bool newer;
    };
    const Case cases[] = {
        {200, "VER. 2.002", true},  {200, "VER. 2.001", false}, {200, "VER. 1.999", false},
        {200, "ver. 0.000", false}, {200, "VER. 2.1", false},   {200, "2.002", true},
        {200, "", false},           {500, "VER. 2.002", false},  // an error status
        {404, "VER. 2.002", false},
    };
    for (const Case& c : cases) {
        server.Answer(c.status, c.body);
        EXPECT_EQ(Ask(query).newer, c.newer) << c.status << " " << c.body.toStdString();
    }
    // One request per case, so an error status such as 500 is not retried. The count has to be
    // read before the oversized answer below adds another request.
    EXPECT_EQ(server.requests, int(std::size(cases)));

    // The request as the service expects it; a cookie it set is never sent back.
    const QByteArray request = server.lastRequest;
    EXPECT_TRUE(request.startsWith("GET /home/download/GetversionSW.asp?nomesw=ZE52836 HTTP/1."))
        << request.toStdString();
    EXPECT_TRUE(request.contains(
        "\r\nAccept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"));
    EXPECT_TRUE(request.contains("\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"));
    EXPECT_FALSE(request.toLower().contains("cookie"));
    EXPECT_FALSE(request.toLower().contains("authorization"));

    // An answer far longer than any version line is not an answer.
    server.Answer(200, "VER. 2.002" + QByteArray(VersionQuery::kMaxAnswerBytes, ' '));
    // The body starts with a newer version and exceeds the limit by its ten leading characters.
    // Trimmed, it would count as newer, so only the length can make the result false.
    EXPECT_FALSE(Ask(query).newer);
}

TEST(VersionQueryAgainstServer, SilentOrAbsentServiceEndsTheCheck) {
    LocalHttpServer server;
    server.Stay_Silent();
    VersionQuery query(server.base());
    query.Set_Time_Out(300ms);
    const Answer silent = Ask(query);
    EXPECT_FALSE(silent.newer);
    // The lower bound leaves 10 ms for a timer that fires slightly early; the upper one leaves
    // room for a slow machine yet stays far below Ask's own 20 s limit.
    EXPECT_GE(silent.ms, 290);
    EXPECT_LT(silent.ms, 3000);
    EXPECT_FALSE(query.Running());

    // Nobody listens on the port: not newer, well before the time-out.
    QUrl gone;
    {
        // The server is destroyed at the end of this block, while the copied address lives on for
        // the query.
        LocalHttpServer closed;
        gone = closed.base();
    }
    VersionQuery nobody(gone);
    const Answer refused = Ask(nobody);
    EXPECT_FALSE(refused.newer);
    EXPECT_LT(refused.ms, 5000);
}

TEST(VersionQueryAgainstServer, OneQueryAtATimeAndAbortGivesNoAnswer) {
    LocalHttpServer server;
    server.Stay_Silent();
    VersionQuery query(server.base());
    int answers = 0;
    QObject::connect(&query, &VersionQuery::Answered, [&answers](bool) { ++answers; });
    ASSERT_TRUE(query.Start());
    // A second Start is refused while the first query is still running.
    EXPECT_FALSE(query.Start());
    query.Abort();
    EXPECT_FALSE(query.Running());
    // The condition is never true, so this just runs the event loop for 200 ms and gives a late
    // answer the chance to show up.
    Wait_Until([] { return false; }, 200);
    EXPECT_EQ(answers, 0);
}

using UpdateCheck = ShellFixture;

TEST_F(UpdateCheck, TimerTickShowsTheLinkWithoutHoldingTheWindow) {
    LocalHttpServer server;
    // The settings must be on disk before Start, since the timer's state is checked from them
    // below.
    Write_File("Fabricor.xml",
               "<Conf_Settings><lastinternet><enable_internet>1</enable_internet>"
               "<enable_update>1</enable_update></lastinternet></Conf_Settings>");
    Start();
    TFFabricoreFirmWare* w = FFabricoreFirmWare;
    w->show();
    w->HTTP1->Set_Base_Url(server.base());
    ASSERT_TRUE(w->Timer_Update->isActive()) << "the settings file did not allow the check";
    EXPECT_EQ(w->Timer_Update->interval(), 60000);

    // The tick only starts the query; the window goes on handling events meanwhile.
    server.Stay_Silent();
    // Long enough for the 50 ms event below to be handled while the query is still waiting.
    w->HTTP1->Set_Time_Out(1500ms);
    QElapsedTimer clock;
    clock.start();
    // Calls the timer's handler directly instead of waiting a minute for the first tick. A handler
    // that waited for the answer would take about 1500 ms and break the 200 ms limit.
    w->Timer_UpdateTimer();
    EXPECT_LT(clock.elapsed(), 200);
    EXPECT_TRUE(w->HTTP1->Running());
    // The timer rests while a query runs and is started again when it ends, now with two hours
    // (7200000 ms) between checks instead of one minute.
    EXPECT_FALSE(w->Timer_Update->isActive());
    bool handled = false;
    QTimer::singleShot(50, [&handled] { handled = true; });
    EXPECT_TRUE(Wait_Until([&] { return handled; }, 1000));
    EXPECT_TRUE(w->HTTP1->Running()) << "the event was handled only after the check";
    ASSERT_TRUE(Wait_Until([&] { return !w->HTTP1->Running(); }, 5000));
    EXPECT_FALSE(w->LL_Update->isVisible());
    EXPECT_TRUE(w->Timer_Update->isActive());
    EXPECT_EQ(w->Timer_Update->interval(), 7200000);

    server.Answer(200, "VER. 2.002");
    w->Timer_UpdateTimer();
    ASSERT_TRUE(Wait_Until([&] { return !w->HTTP1->Running(); }, 5000));
    EXPECT_TRUE(w->LL_Update->isVisible());
    EXPECT_EQ(w->LL_Update->text(), Link_Html(Maker_Download_Page(), state.text(19)));
    EXPECT_EQ(Maker_Download_Page().toString(),
              "https://" + Maker_Web_Host() + "/Home/download/download.asp#RE52836");

    UrlRecorder browser;
    // Emitting the signal stands in for a click on the link; the recorder has to exist by then to
    // catch the address.
    emit w->LL_Update->linkActivated(Maker_Download_Page().toString());
    EXPECT_EQ(browser.opened, QList<QUrl>{Maker_Download_Page()});

    server.Answer(200, "VER. 2.001");
    w->Timer_UpdateTimer();
    ASSERT_TRUE(Wait_Until([&] { return !w->HTTP1->Running(); }, 5000));
    EXPECT_FALSE(w->LL_Update->isVisible());

    // Checks switched off while a query runs: its answer leaves the timer off.
    server.Stay_Silent();
    w->HTTP1->Set_Time_Out(300ms);
    w->Timer_UpdateTimer();
    // Cleared after the tick has started its query, so the timer can stay off only if the setting
    // is looked at again when the query ends.
    state.EnableUpdate = false;
    ASSERT_TRUE(Wait_Until([&] { return !w->HTTP1->Running(); }, 5000));
    EXPECT_FALSE(w->Timer_Update->isActive());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(UpdateCheck, OptionsButtonShowsTheAnswer) {
    LocalHttpServer server;
    Start();
    // No settings file is written here, so the switches are set directly in the state, before the
    // dialog is shown.
    state.EnableInternet = true;
    state.EnableUpdate = true;
    TFSoftOptions* d = FSoftOptions;
    d->show();
    d->Version_Query->Set_Base_Url(server.base());
    // A label on a tab page that is not current reports itself as not visible, so the page must be
    // in front for the visibility checks to mean anything.
    d->PC_Options->setCurrentWidget(d->TS_Con_Options);
    ASSERT_TRUE(d->Btn_Check_Update->isEnabled());
    EXPECT_FALSE(d->LL_Check_Update->isVisible());

    // Clicks the button and expects the query to be running as soon as the click returns. The 15 s
    // wait exceeds the query's default time-out, which the last use of this lambda measures.
    auto check = [&] {
        QElapsedTimer clock;
        clock.start();
        d->Btn_Check_Update->click();
        EXPECT_TRUE(d->Version_Query->Running());
        EXPECT_TRUE(Wait_Until([&] { return !d->Version_Query->Running(); }, 15000));
        EXPECT_TRUE(d->LL_Check_Update->isVisible());
        return clock.elapsed();
    };

    server.Answer(200, "VER. 2.002");
    check();
    EXPECT_EQ(d->LL_Check_Update->text(), Link_Html(Maker_Download_Page(), state.text(314)));
    UrlRecorder browser;
    emit d->LL_Check_Update->linkActivated(Maker_Download_Page().toString());
    EXPECT_EQ(browser.opened, QList<QUrl>{Maker_Download_Page()});

    // The same version, an older one, "no version" and an unreadable one all lead to the same
    // text.
    for (const QByteArray answer : {"VER. 2.001", "VER. 1.999", "ver. 0.000", "VER. 2.1"}) {
        server.Answer(200, answer);
        check();
        EXPECT_EQ(d->LL_Check_Update->text(), "No Update Available") << answer.toStdString();
    }
    // The body alone would count as newer; the error status has to override it.
    server.Answer(500, "VER. 2.002");
    check();
    EXPECT_EQ(d->LL_Check_Update->text(), "No Update Available");

    // A service that accepts and never answers: the real time-out ends the check.
    server.Stay_Silent();
    // The time-out is not shortened here, so this step takes about ten seconds; the bounds of 9500
    // and 12000 ms enclose it.
    const qint64 ms = check();
    EXPECT_EQ(d->LL_Check_Update->text(), "No Update Available");
    EXPECT_GE(ms, 9500);
    EXPECT_LE(ms, 12000);
    EXPECT_TRUE(messages.shown.empty());

    // A new showing starts without a result.
    d->hide();
    d->show();
    EXPECT_FALSE(d->LL_Check_Update->isVisible());
}
