// The program's global new and delete. Until the engine's heaps are built they are the host's.
