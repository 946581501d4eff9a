// Bounded waits and whole process groups, for the browsers, drivers and display servers the
// engines start: each runs in a group of its own, which is killed as a whole when it stops.

/** `promise`, or a rejection with `message` after `ms`; the timer does not keep node running. */
export function bounded(promise, ms, message) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${message} (within ${ms} ms)`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

import { readdir, readFile } from 'node:fs/promises';

/**
 * The processes started to watch `pid` from outside its process group, as Firefox's crash
 * helper is (its command line: crashhelper PID ...).
 */
export async function watchersOf(pid) {
  const watchers = [];
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const argv = (await readFile(`/proc/${entry}/cmdline`, 'utf8').catch(() => '')).split('\0');
    if (argv[0].endsWith('/crashhelper') && argv[1] === String(pid)) watchers.push(Number(entry));
  }
  return watchers;
}

/** Kills the process group that `pid` leads, if it is still there. */
export function killGroup(pid) {
  try {
    process.kill(-pid, 'SIGKILL');
  } catch (error) {
    if (error.code !== 'ESRCH') throw error;
  }
}

/** Kills a single process, if it is still there. */
export function kill(pid) {
  try {
    process.kill(pid, 'SIGKILL');
  } catch (error) {
    if (error.code !== 'ESRCH') throw error;
  }
}

/** Resolves once the child has exited; at once if it already has. */
export function exitOf(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => child.once('exit', resolve));
}
