// The page's worker: keeps one build's files for visits without the server, and lets a new build replace them whole.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The page is asked for on the network first, so that a new build's page comes as soon as the server has it; its
// files are asked for with their build's version (index.html), which this worker answers from its cache only where
// the version is its own, and otherwise leaves to the network: a page never gets a file of another build. A new
// build's worker differs from the old one in its sums, so the browser installs it on the next visit; it takes over
// at once and deletes the caches of older builds.
"use strict";

// This build's files with their SHA-256 sums, and the versions made from the sums: FILES_VERSION, which the page asks
// for its files with, of every file but the page, and CACHE_VERSION of them all. Written in when the page is built.
const FILES = [
  @KONDICIOGRAM_WEB_FILES@
];
const FILES_VERSION = "@KONDICIOGRAM_WEB_VERSION@";
const CACHE_VERSION = "@KONDICIOGRAM_WEB_CACHE_VERSION@";
const PAGE = "index.html";
// The origin's caches are shared by every page on it: this worker keeps to the names of its own scope.
const PREFIX = "kondiciogram " + self.registration.scope + " ";
const CACHE = PREFIX + CACHE_VERSION;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, "0")).join("");
}

// One file as this build made it. What comes is checked against the build's sum: a server that already has a newer
// build, or a cache holding an older one, fails the install rather than mixing builds in one cache. The browser's
// own cache is tried first, where the page's first visit has just put the same files.
async function fetchChecked(name, sum) {
  for (const mode of ["force-cache", "reload"]) {
    const response = await fetch(new Request(name + "?v=" + FILES_VERSION, {cache: mode}));
    if (!response.ok)
      throw new Error(name + ": HTTP " + response.status);
    const body = await response.arrayBuffer();
    if (hex(await crypto.subtle.digest("SHA-256", body)) === sum) {
      const type = response.headers.get("Content-Type") || "application/octet-stream";
      return new Response(body, {headers: {"Content-Type": type}});
    }
  }
  throw new Error(name + " on the server is not this build's");
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const responses = await Promise.all(FILES.map(([name, sum]) => fetchChecked(name, sum)));
    try {
      const cache = await caches.open(CACHE);
      await Promise.all(FILES.map(([name], index) => cache.put(name, responses[index])));
    } catch (error) {
      // A cache that did not get every file is never used.
      await caches.delete(CACHE);
      throw error;
    }
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE)
        await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

function kept(request, page) {
  const url = new URL(request.url);
  const name = page && url.pathname.endsWith("/") ? new URL(PAGE, self.registration.scope).href : request;
  return caches.match(name, {cacheName: CACHE, ignoreSearch: true});
}

async function networkFirst(request, page) {
  try {
    // The page is asked for again even where the browser's cache has it, so that a new build shows at once.
    return await fetch(page ? new Request(request.url, {cache: "no-cache", credentials: "same-origin",
                                                        redirect: "manual"})
                            : request);
  } catch (error) {
    const response = await kept(request, page);
    if (response)
      return response;
    throw error;
  }
}

async function cacheFirst(request) {
  return (await kept(request, false)) || fetch(request);
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || !request.url.startsWith(self.registration.scope))
    return;
  if (request.mode === "navigate")
    event.respondWith(networkFirst(request, true));
  else if (new URL(request.url).searchParams.get("v") === FILES_VERSION)
    event.respondWith(cacheFirst(request));
  else
    event.respondWith(networkFirst(request, false));
});
