// The game layer is linked whole into every program, so its type registrations always run.
