// Compiles nothing: the target that builds the shared precompiled header
// needs a source of its own.
