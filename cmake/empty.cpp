// Stands in for a layer whose folder holds no sources yet.
