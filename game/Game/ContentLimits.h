#pragma once

// The ranges the game's content must keep. Beyond them the game would stall (a tent of
// 100,000 workers), loop without waiting (a cycle of 0 s), hand out money (a negative price)
// or lose saves (save indices outside the record's keys); the loader refuses such content.
namespace GameContent {

inline constexpr int kMaxSaveIndex = 999;          // buildings' keys in the save record
inline constexpr int kMaxWorkersPerTent = 100;     // one tent level's capacity
inline constexpr int kMaxPoolSize = 1000;          // copies a pool makes up front
inline constexpr int kMaxBuildingLevel = 100;      // a building configuration's MaxLevel
inline constexpr float kMaxDurationSeconds = 86400.0f;  // construction, harvest cycles

}  // namespace GameContent
