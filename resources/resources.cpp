// Anchor of the compiled-in resources.
