#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Event;

// Changes a listener makes during a raise count from the next raise; the raise in progress runs
// the listeners it started with, a removed one to its end, and raises nested inside it run
// their own lists.
TEST(Event, ARaiseRunsTheListenersItStartedWith) {
    struct Case {
        const char* name;
        // Adds the listeners to `event`, each writing to `log`; `other` is a second event.
        std::function<void(Event& event, Event& other, std::vector<std::string>& log)> setUp;
        std::vector<std::string> first;   // the log of the first raise
        std::vector<std::string> second;  // the log of the second raise
    };
    const Case cases[] = {
        {"a listener removes every listener, itself included",
         [](Event& event, Event&, std::vector<std::string>& log) {
             auto text = std::make_shared<std::string>("a, still whole");  // dies with the listener
             event.AddListener([&event, &log, text] {
                 event.RemoveAllListeners();
                 log.push_back(*text);
             });
             event.AddListener([&log] { log.push_back("b"); });
         },
         {"a, still whole", "b"}, {}},
        {"a listener adds one",
         [](Event& event, Event&, std::vector<std::string>& log) {
             event.AddListener([&event, &log] {
                 log.push_back("a");
                 event.AddListener([&log] { log.push_back("added"); });
             });
         },
         {"a"}, {"a", "added"}},
        {"a listener raises another event and the same one again",
         [](Event& event, Event& other, std::vector<std::string>& log) {
             auto depth = std::make_shared<int>(0);
             other.AddListener([&log] { log.push_back("other"); });
             event.AddListener([&event, &other, &log, depth] {
                 log.push_back("a" + std::to_string(*depth));
                 if (*depth == 0) {
                     *depth = 1;
                     other.Invoke();
                     event.Invoke();
                     *depth = 0;
                 }
             });
             event.AddListener([&log] { log.push_back("b"); });
         },
         {"a0", "other", "a1", "b", "b"}, {"a0", "other", "a1", "b", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Event event;
        Event other;
        std::vector<std::string> log;
        c.setUp(event, other, log);
        event.Invoke();
        EXPECT_EQ(log, c.first);
        log.clear();
        event.Invoke();
        EXPECT_EQ(log, c.second);
    }
}

}  // namespace
