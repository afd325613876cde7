/* For bench/add_figures.py only: preloaded into ruvbase, it makes fsync and
 * fdatasync return at once, so that the same adds can be timed without the
 * syncs. Never linked into a program. */
int fsync(int fd) {
  (void)fd;
  return 0;
}

int fdatasync(int fd) {
  (void)fd;
  return 0;
}
