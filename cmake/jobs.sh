#!/bin/sh
# SPDX-License-Identifier: MIT
# How many compiles (and tests) to run at once: one per processor, but no more than the free
# memory holds at 500 MB each, so that a small board (a Raspberry Pi with 1 GB) builds slowly
# rather than running out of memory. Measured peaks of one compile: 465 MB (a test file under
# the address sanitizer), 388 MB (GoogleTest cross-built for armhf), 371 MB (a test file in the
# g++ release build), 286 MB (clang with libc++).
#   cmake --build build -j"$(cmake/jobs.sh)"
# JOBS, when set, is the count instead (a shared machine caps it).
per_job_kb=500000
if [ -n "${JOBS:-}" ]; then
  echo "$JOBS"
  exit 0
fi
cpus=$(nproc 2>/dev/null || getconf _NPROCESSORS_ONLN 2>/dev/null || echo 1)
free_kb=
if [ -r /proc/meminfo ]; then
  free_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo)
fi
# Inside a container, its memory limit counts, not the host's.
if [ -r /sys/fs/cgroup/memory.max ] && [ -r /sys/fs/cgroup/memory.current ]; then
  limit=$(cat /sys/fs/cgroup/memory.max)
  if [ "$limit" != max ]; then
    left_kb=$(((limit - $(cat /sys/fs/cgroup/memory.current)) / 1024))
    if [ -z "$free_kb" ] || [ "$left_kb" -lt "$free_kb" ]; then free_kb=$left_kb; fi
  fi
fi
jobs=$cpus
if [ -n "$free_kb" ]; then
  fit=$((free_kb / per_job_kb))
  [ "$fit" -ge "$jobs" ] || jobs=$fit
fi
[ "$jobs" -ge 1 ] || jobs=1
echo "$jobs"
