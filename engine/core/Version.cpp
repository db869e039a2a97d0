/*
 * Returns the version as a string literal, valid for the whole run.
 */
namespace engine {
const char* Version() { return "0.1"; }
}
