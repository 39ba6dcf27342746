// Intentionally empty: shared libraries are assembled from their static cores.
