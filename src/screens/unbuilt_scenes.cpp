// PLACEHOLDERS: front-end scenes whose screens are not built yet and that no run passes through. None are left
// today; the file keeps the place for the next one.
