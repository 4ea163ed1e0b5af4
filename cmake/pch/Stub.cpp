// Nothing of its own: the target that builds the precompiled headers needs a source.
