#include "RezovodIzizuduWcCurl.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
} // namespace

TWcCurlSession::TWcCurlSession()
{
    globalInit();
    FEasy = curl_easy_init();
    FMulti = curl_multi_init();
    Reset();
}

TWcCurlSession::~TWcCurlSession()
{
    curl_easy_cleanup(FEasy);
    curl_multi_cleanup(FMulti);
}

void TWcCurlSession::Reset()
{
    curl_easy_reset(FEasy);
    FErrorBuf[0] = 0;
    curl_easy_setopt(FEasy, CURLOPT_ERRORBUFFER, FErrorBuf);
    curl_easy_setopt(FEasy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(FEasy, CURLOPT_HEADERFUNCTION, &TWcCurlSession::headerCallback);
    curl_easy_setopt(FEasy, CURLOPT_HEADERDATA, this);
}

size_t TWcCurlSession::headerCallback(char* data, size_t size, size_t n, void* self)
{
    auto* s = static_cast<TWcCurlSession*>(self);
    QByteArray line(data, qsizetype(size * n));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    s->FHeaderLines.append(QString::fromUtf8(line));
    return size * n;
}

void TWcCurlSession::Release()
{
    FReleased = true;
}

CURLcode TWcCurlSession::Perform(const StepFn& step)
{
    if (FBusy)
        return CURLE_RECURSIVE_API_CALL;
    FBusy = true;
    FHeaderLines.clear();
    FErrorBuf[0] = 0;
    FHoldWanted = false;
    FHeld = false;
    FReleased = false;
    if (curl_multi_add_handle(FMulti, FEasy) != CURLM_OK) {
        FBusy = false;
        return CURLE_FAILED_INIT;
    }

    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::atomic<bool> abort{false};
    CURLcode result = CURLE_OK;

    // libcurl's own loop. Some of its steps block (an FTP server's final
    // reply, for one); here they cost no window responsiveness.
    std::thread worker([&] {
        for (;;) {
            int running = 0;
            if (curl_multi_perform(FMulti, &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            if (running == 0 || abort)
                break;
            if (FHoldWanted) {
                FHeld = true;
                while (!FReleased && !abort)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                FHeld = false;
                FHoldWanted = false;
                FReleased = false;
                if (abort)
                    break;
                curl_easy_pause(FEasy, CURLPAUSE_CONT);
                continue;
            }
            curl_multi_poll(FMulti, nullptr, 0, kMaxStepMs, nullptr);
        }
        if (abort) {
            result = CURLE_ABORTED_BY_CALLBACK;
        } else if (result == CURLE_OK) {
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(FMulti, &queued))
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == FEasy)
                    result = msg->data.result;
        }
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        wake.notify_all();
    });

    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait_for(lock, std::chrono::milliseconds(kMaxStepMs), [&] { return done; });
            if (done)
                break;
        }
        if (step && !step()) {
            abort = true;
            curl_multi_wakeup(FMulti);
            break;
        }
    }
    worker.join();
    curl_multi_remove_handle(FMulti, FEasy);
    FBusy = false;
    return result;
}

long TWcCurlSession::ResponseCode() const
{
    long code = 0;
    curl_easy_getinfo(FEasy, CURLINFO_RESPONSE_CODE, &code);
    return code;
}
