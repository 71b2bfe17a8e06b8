// The game library's entry points for the host are added here as the game grows.
namespace {
[[maybe_unused]] constexpr int kGameLibraryVersion = 1;
}
