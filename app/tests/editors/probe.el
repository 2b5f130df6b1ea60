;;; probe.el --- Emacs with eglot and the lines docs/editors.md gives for init.el
;; Opens PROBE_FILE (its first command starts eglot, as eglot-ensure waits
;; for one), completes at the end of its fourth line ("S.") through
;; eglot's own completion-at-point, asks for hover on line 3's "drill",
;; chooses completions as the user does, and prints what it got on
;; standard output, one line each.
(load (expand-file-name "choose.el" (file-name-directory load-file-name)))

(find-file (getenv "PROBE_FILE"))
(run-hooks 'post-command-hook)
(let ((waited 0))
  (while (and (not (eglot-current-server)) (< waited 100))
    (accept-process-output nil 0.1)
    (setq waited (1+ waited))))
(unless (eglot-current-server)
  (probe-say "no server")
  (kill-emacs 1))

(goto-char (point-min))
(forward-line 3)
(end-of-line)
(dolist (candidate (all-completions "" (nth 2 (eglot-completion-at-point))))
  (probe-say "completion %s" (substring-no-properties candidate)))

(goto-char (point-min))
(forward-line 2)
(search-forward "V.dri")
(let ((hover (jsonrpc-request (eglot-current-server) :textDocument/hover
                              (eglot--TextDocumentPositionParams))))
  (probe-say "hover %s" (plist-get (plist-get hover :contents) :value)))

(let ((waited 0))
  (while (and (null (flymake-diagnostics)) (< waited 50))
    (accept-process-output nil 0.1)
    (setq waited (1+ waited))))
(dolist (diagnostic (flymake-diagnostics))
  (probe-say "diagnostic %s" (flymake-diagnostic-text diagnostic)))
(probe-choices #'eglot-completion-at-point)
(probe-parameter-completions #'eglot-completion-at-point)
(eglot-shutdown (eglot-current-server))
(kill-emacs 0)
