#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Picture.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng {

class App;
class PictureDecoder;

// Downloads pictures over HTTP(S) with libcurl on one worker thread and hands each result to its callback
// on the main thread, from Poll (which the installed downloader runs once a frame). Only http:// and
// https:// addresses are fetched (redirects too); a download that takes longer than the time-out or whose
// body exceeds the size limit fails. Every download completes exactly once, with the picture or with a
// one-line error; a callback whose owner component is gone is dropped.
//
// A successful picture is also registered as a runtime sprite under its address, so an Image can show it
// with SetSprite(result.sprite).
class HttpPicture {
public:
    struct Options {
        double timeoutSeconds = 15;
        double connectTimeoutSeconds = 5;
        std::size_t maxBytes = 4 * 1024 * 1024;
    };

    struct Result {
        std::string url;
        bool ok = false;
        std::string error;
        std::shared_ptr<const Picture> picture;
        // The sprite name that shows the picture ("" on failure).
        std::string sprite;
    };
    using Callback = std::function<void(const Result&)>;

    explicit HttpPicture(const PictureDecoder& decoder);
    HttpPicture(const PictureDecoder& decoder, Options options);
    // Stops the worker; downloads still running are abandoned and their callbacks never run.
    ~HttpPicture();
    HttpPicture(const HttpPicture&) = delete;
    HttpPicture& operator=(const HttpPicture&) = delete;

    // Queues a download; returns its id. An address that is not http(s) fails at the next Poll.
    int Download(std::string url, Callback callback);
    // The same, dropped without a call when owner is destroyed first.
    int Download(std::string url, Ref<Component> owner, Callback callback);
    // Drops the callback of a download (the transfer may still finish quietly).
    void Cancel(int id);
    // Main thread: runs the callbacks of finished downloads.
    void Poll();
    // Downloads queued, running or waiting for Poll.
    std::size_t Pending() const;

    // The installed downloader, or null.
    static HttpPicture* Current();

    // Installs a downloader for its lifetime and polls it once a frame in the app's late-frame step.
    class Scope {
    public:
        Scope(HttpPicture& downloader, App* app = nullptr);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        HttpPicture* previous;
        App* app;
        int hook = 0;
    };

private:
    struct Job {
        int id;
        std::string url;
        Callback callback;
        bool owned = false;
        Ref<Component> owner;
        bool cancelled = false;
    };
    struct Done {
        int id;
        Result result;
    };

    void Work();
    Result Fetch(const std::string& url);

    const PictureDecoder& decoder;
    Options options;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<int> queue;             // ids waiting for the worker
    std::vector<Job> jobs;             // main thread's view: every download not yet completed
    std::vector<std::pair<int, std::string>> urls; // id -> address, read by the worker
    std::vector<Done> done;            // finished by the worker, waiting for Poll
    bool stopping = false;
    int nextId = 1;
    std::thread worker;
};

} // namespace eng
