#pragma once

// The save folder of the browser build lives in the browser's own storage (IndexedDB): the page
// mounts it and loads it before the game starts, and Flush pushes the files written since back
// to the storage, so a reload of the page finds them. Flushes never overlap: one asked for
// while another runs starts when it ends. On the desktop every call does nothing.
namespace engine {

class WebStorage {
public:
    WebStorage() = delete;

    // Starts writing the save folder to the browser's storage; returns at once.
    static void Flush();
    // Flushes finished so far (for the page's test and the report).
    [[nodiscard]] static int FlushesDone();
};

}  // namespace engine
