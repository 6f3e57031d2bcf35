// Filled in with the network-interface side of the adapter library.
