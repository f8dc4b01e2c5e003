// Keeps libraries that are headers only linkable.
