/*
 * Passes each download from the main thread to one worker and back. Download files a job and
 * queues its id, Work takes ids in order and runs Fetch, and Poll matches each result to its job,
 * registers the sprite and runs the callback. The mutex guards queue, urls, done and stopping. The
 * jobs list has no lock, so Download, Cancel, Pending and Poll must all be called from the same
 * thread.
 */
#include "engine/platform/HttpPicture.h"

#include "engine/core/App.h"
#include "engine/platform/CurlCalls.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/RuntimeSprites.h"


#include <algorithm>

namespace eng {

namespace {

HttpPicture* installed = nullptr;

struct Body {
    std::string bytes;
    std::size_t limit;
    bool tooLarge = false;
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* body = static_cast<Body*>(user);
    std::size_t n = size * count;
    // Tested before appending, so the body never outgrows the limit: with 4190000 bytes held and a
    // limit of 4194304, a chunk of 16384 is refused whole.
    if (body->bytes.size() + n > body->limit) {
        body->tooLarge = true;
        return 0; // aborts the transfer
    }
    body->bytes.append(data, n);
    return n;
}

bool IsHttpAddress(const std::string& url)
{
    auto lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

} // namespace

HttpPicture::HttpPicture(const PictureDecoder& pictureDecoder)
    : HttpPicture(pictureDecoder, Options{})
{
}

HttpPicture::HttpPicture(const PictureDecoder& pictureDecoder, Options downloadOptions)
    : decoder(pictureDecoder)
    , options(downloadOptions)
{
    // Started in the body, once every member the worker uses has been built.
    worker = std::thread([this] { Work(); });
}

HttpPicture::~HttpPicture()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    // Waits for a transfer in progress to end; ids still queued are not started.
    worker.join();
    if (installed == this) {
        installed = nullptr;
    }
}

int HttpPicture::Download(std::string url, Callback callback)
{
    int id = nextId++;
    // The address is copied here because the worker's entry below takes the original.
    jobs.push_back(Job{id, url, std::move(callback)});
    {
        std::lock_guard lock(mutex);
        urls.emplace_back(id, std::move(url));
        queue.push_back(id);
    }
    wake.notify_one();
    return id;
}

int HttpPicture::Download(std::string url, Ref<Component> owner, Callback callback)
{
    int id = Download(std::move(url), std::move(callback));
    jobs.back().owned = true;
    // An empty owner alone could mean none was given or that it was destroyed; the owned flag
    // tells Poll which.
    jobs.back().owner = owner;
    return id;
}

void HttpPicture::Cancel(int id)
{
    for (Job& job : jobs) {
        if (job.id == id) {
            // Only marked: the job counts as pending until Poll receives its result, and a fetched
            // picture is still registered as a sprite.
            job.cancelled = true;
        }
    }
}

std::size_t HttpPicture::Pending() const
{
    return jobs.size();
}

void HttpPicture::Poll()
{
    std::vector<Done> finished;
    {
        std::lock_guard lock(mutex);
        // Taking the whole list at once frees the lock before callbacks run, so a callback may
        // call Download, which locks the same mutex.
        finished.swap(done);
    }
    for (Done& d : finished) {
        auto it = std::find_if(jobs.begin(), jobs.end(), [&](const Job& j) { return j.id == d.id; });
        if (it == jobs.end()) {
            continue;
        }
        Job job = std::move(*it);
        // Removed before the callback, which may add jobs and so move the vector's elements.
        jobs.erase(it);
        if (d.result.ok) {
            RuntimeSprites::Put(d.result.url, d.result.picture);
            d.result.sprite = d.result.url;
        }
        if (job.cancelled || !job.callback || (job.owned && !job.owner)) {
            continue;
        }
        App::Guard("picture download callback", nullptr, [&] { job.callback(d.result); });
    }
}

void HttpPicture::Work()
{
    for (;;) {
        int id = 0;
        std::string url;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            // Tested before the queue, so shutting down does not work through the remaining ids.
            if (stopping) {
                return;
            }
            id = queue.front();
            queue.pop_front();
            // Always found, since Download adds the address and the id under one lock.
            auto it = std::find_if(urls.begin(), urls.end(), [&](const auto& p) { return p.first == id; });
            url = it->second;
            urls.erase(it);
        }
        // Runs without the lock, so the main thread never waits for a transfer.
        Result result = Fetch(url);
        std::lock_guard lock(mutex);
        done.push_back(Done{id, std::move(result)});
    }
}

HttpPicture::Result HttpPicture::Fetch(const std::string& url)
{
    Result result;
    result.url = url;
    if (!IsHttpAddress(url)) {
        result.error = "Picture address is not http or https: " + url;
        return result;
    }
    const CurlCalls& calls = CurlCalls::Get();
    CURL* curl = calls.Ok() ? calls.EasyInit() : nullptr;
    if (!curl) {
        result.error = "Picture download failed: no HTTP client";
        return result;
    }
    Body body{{}, options.maxBytes};
    char errorText[CURL_ERROR_SIZE] = {};
    calls.EasySetopt(curl, CURLOPT_URL, url.c_str());
    calls.EasySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    calls.EasySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    calls.EasySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    calls.EasySetopt(curl, CURLOPT_MAXREDIRS, 3L);
    // Keeps libcurl from using signals for time-outs, which is unsuitable off the main thread.
    calls.EasySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    calls.EasySetopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeoutSeconds * 1000));
    calls.EasySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutSeconds * 1000));
    // Refuses a body whose announced length is too large; Collect catches one that announces none.
    calls.EasySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    calls.EasySetopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    calls.EasySetopt(curl, CURLOPT_WRITEDATA, &body);
    calls.EasySetopt(curl, CURLOPT_ERRORBUFFER, errorText);
    CURLcode code = calls.EasyPerform(curl);
    long status = 0;
    calls.EasyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    calls.EasyCleanup(curl);
    // Comes before the general check because an abort by Collect reaches curl as a mere write
    // error.
    if (body.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = "Picture download failed: larger than " + std::to_string(options.maxBytes) + " bytes: " + url;
        return result;
    }
    if (code != CURLE_OK) {
        result.error = "Picture download failed: " + std::string(errorText[0] ? errorText : calls.EasyStrerror(code)) +
                       ": " + url;
        return result;
    }
    // An HTTP error is still a completed transfer for curl, so a 404 arrives here with CURLE_OK.
    if (status < 200 || status >= 300) {
        result.error = "Picture download failed: HTTP " + std::to_string(status) + ": " + url;
        return result;
    }
    std::string why;
    auto picture = decoder.Decode(body.bytes, why);
    if (!picture) {
        result.error = "Picture download failed: " + why + ": " + url;
        return result;
    }
    result.ok = true;
    result.picture = std::make_shared<const Picture>(std::move(*picture));
    return result;
}

HttpPicture* HttpPicture::Current()
{
    return installed;
}

HttpPicture::Scope::Scope(HttpPicture& downloader, App* owner)
    : previous(installed)
    , app(owner)
{
    installed = &downloader;
    if (app) {
        HttpPicture* target = &downloader;
        // The hook holds a plain pointer, so the downloader must outlive this scope.
        hook = app->AddLateFrameHook([target] { target->Poll(); });
    }
}

HttpPicture::Scope::~Scope()
{
    if (app && hook) {
        app->RemoveLateFrameHook(hook);
    }
    installed = previous;
}

} // namespace eng
