// The game's shared machinery lives in this folder.
