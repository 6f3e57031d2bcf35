// Filled in with the typed entry points that read a network interface.
