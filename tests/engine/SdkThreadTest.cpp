// Answers that really come from another thread. tests/extra/tsan_sdk.sh also runs these under
// ThreadSanitizer.
#include <atomic>
#include <mutex>
#include <thread>

#include "tests/engine/SdkTest.h"

using ::testing::ElementsAre;
using namespace sdk;

namespace {

class SdkThreadTest : public SdkTest {
protected:
    // Taken when the fixture is built, on the thread that runs the test, and used as the reference
    // for where callbacks ran.
    std::thread::id main = std::this_thread::get_id();
};

// What the game keeps between a worker callback and the main thread: a locked queue of copies.
class Handover {
public:
    // May be called from any thread. The function is stored to run later, so whatever it captures
    // must still be alive at the next Drain.
    void Post(std::function<void()> fn) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(fn));
    }
    // Takes the whole queue under the lock and runs it after the lock is released. A function can
    // therefore call Post itself without locking the mutex twice, and what it adds waits for the
    // next Drain. Returns how many functions ran.
    int Drain() {
        std::vector<std::function<void()>> run;
        {
            std::lock_guard lock(mutex_);
            run.swap(queue_);
        }
        for (auto& fn : run) fn();
        return static_cast<int>(run.size());
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace

TEST_F(SdkThreadTest, AnalyticsContinuationsRunOnTheWorkerThreadAndStatusesCrossByAtomics) {
    auto& sim = AnalyticsSim();
    sim.setWorkerMode(WorkerMode::Thread);
    enum Status { Checking, Available, Other };
    // Written on the worker and read on the main thread, so these are atomics.
    std::atomic<int> status{Checking};
    std::atomic<int> permission{0};
    std::thread::id checkThread, mainContinuation;

    auto dep = sim.checkAndFixDependencies();
    dep.continueWith([&](const Task<DependencyStatus>& t) {
        checkThread = std::this_thread::get_id();
        Log::Info("[test] dependency check on the worker");  // the log takes lines from any thread
        status.store(t.result() == DependencyStatus::Available ? Available : Other);
    });
    dep.continueWithOnMainThread([&](const Task<DependencyStatus>&) { mainContinuation = std::this_thread::get_id(); });
    sim.requestPermission().continueWith([&](const Task<void>& t) { permission.store(t.isCompletedSuccessfully() ? 1 : 2); });

    Frames(1);  // the tick hands both answers to the worker
    // The worker has to finish first. Before that the status could still be Checking, and
    // checkThread is a plain variable that must not be read while the worker may write it.
    sim.waitForWorker();
    EXPECT_EQ(status.load(), Available);
    EXPECT_EQ(permission.load(), 1);
    EXPECT_NE(checkThread, main);
    Frames(1);  // the main-thread continuation waits for the next drain
    EXPECT_EQ(mainContinuation, main);
    EXPECT_TRUE(log.Contains("[test] dependency check on the worker"));
}

TEST_F(SdkThreadTest, TokensFromTheWorkerReachAttributionWhileTheMainThreadReadsIt) {
    auto& sim = AnalyticsSim();
    sim.setWorkerMode(WorkerMode::Thread);
    std::mutex tokenMutex;
    std::string stored;
    sim.addTokenReceivedHandler([&](const void*, const std::string& token) {
        {
            // The lock covers just the copy and is released before attribution is called, so no
            // foreign code runs while it is held.
            std::lock_guard lock(tokenMutex);
            stored = token;
        }
        AttributionSim().updateServerUninstallToken(token);
    });
    for (int i = 0; i < 50; ++i) sim.deliverToken("token-" + std::to_string(i));
    size_t seen = 0;
    // Gives up after 200 reads, so a slow worker cannot hang the test. The full count is checked
    // only after the wait below.
    for (int i = 0; i < 200 && seen < 50; ++i) seen = AttributionSim().uninstallTokens().size();  // read while written
    sim.waitForWorker();
    EXPECT_EQ(AttributionSim().uninstallTokens().size(), 50u);
    std::lock_guard lock(tokenMutex);
    // The last token sent is the last one stored, which shows that the worker handles them in
    // order.
    EXPECT_EQ(stored, "token-49");
}

TEST_F(SdkThreadTest, PaidEventIsHandedOverFromItsThreadToTheMainThread) {
    auto& ma = MobileAdsSim();
    Handover toMain;
    std::vector<std::string> impressions;  // main thread only
    std::atomic<int> paidCalls{0};
    std::thread::id paidThread;

    ma.initialize(nullptr);
    Frames(1);
    std::shared_ptr<IAppOpenAd> ad;
    ma.loadAppOpen("u", MaOrientation::LandscapeLeft, {}, [&](auto loaded, auto) { ad = loaded; });
    Frames(1);
    ASSERT_TRUE(ad);
    ad->onPaid += [&](MaAdValue value) {
        // Stored before the atomic counter is raised, so a main thread that sees the count at 1
        // also sees this id.
        paidThread = std::this_thread::get_id();
        ++paidCalls;
        // The value is copied into the function because it runs after the event is over. The list
        // is touched in Drain on the main thread, so it needs no lock.
        toMain.Post([&impressions, value] { impressions.push_back(std::to_string(value.valueMicros) + value.currencyCode); });
    };
    ad->show();
    // Steps at most ten frames and stops once the paid event has come. The list must stay empty
    // until then, since nothing has been drained.
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        EXPECT_EQ(static_cast<int>(impressions.size()), 0) << "nothing reaches the main thread before its drain";
        if (paidCalls.load()) break;
    }
    EXPECT_EQ(paidCalls.load(), 1);
    EXPECT_NE(paidThread, main);
    EXPECT_EQ(toMain.Drain(), 1);
    EXPECT_THAT(impressions, ElementsAre("1500USD"));
    // Lets the rest of the show play out, to prove that the payment is not reported a second time.
    Frames(10);
    EXPECT_EQ(paidCalls.load(), 1);
    EXPECT_EQ(toMain.Drain(), 0);
}
