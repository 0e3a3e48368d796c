// Replaced as the base module grows.
namespace kx { int hostVersion() { return 1; } }
