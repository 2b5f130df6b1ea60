;;; probe-lsp.el --- Emacs with lsp-mode and the lines docs/editors.md gives for init.el
;; Opens PROBE_FILE in a folder lsp-mode was told is a project (as a user
;; answers its question the first time), completes at the end of the fourth
;; line ("S.") through lsp-mode's completion-at-point, asks for hover on
;; line 3's "drill", chooses completions as the user does, and prints what
;; it got, one line each.
(load (expand-file-name "choose.el" (file-name-directory load-file-name)))

(setq lsp-restart 'ignore)
;; lsp-mode turns these on from its autoloads, which a batch Emacs does not
;; always have loaded by the time the server answers.
(dolist (feature '(lsp-modeline lsp-headerline lsp-diagnostics lsp-completion))
  (require feature nil t))
(lsp-workspace-folders-add (file-name-directory (getenv "PROBE_FILE")))
(switch-to-buffer (find-file-noselect (getenv "PROBE_FILE")))
(let ((waited 0))
  (while (and (not (lsp-workspaces)) (< waited 100))
    ;; Emacs idle: lsp-deferred starts the server from an idle timer.
    (dolist (timer (copy-sequence timer-idle-list))
      (timer-event-handler timer))
    (accept-process-output nil 0.1)
    (setq waited (1+ waited))))
(unless (lsp-workspaces)
  (probe-say "no server")
  (kill-emacs 1))
(let ((waited 0))
  (while (and (not (eq (lsp--workspace-status (car (lsp-workspaces))) 'initialized)) (< waited 100))
    (accept-process-output nil 0.1)
    (setq waited (1+ waited))))

(goto-char (point-min))
(forward-line 3)
(end-of-line)
(let ((completion (lsp-completion-at-point)))
  (dolist (candidate (all-completions "" (nth 2 completion)))
    (probe-say "completion %s" (substring-no-properties candidate))))

(goto-char (point-min))
(forward-line 2)
(search-forward "V.dri")
(let ((hover (lsp-request "textDocument/hover" (lsp--text-document-position-params))))
  (probe-say "hover %s" (lsp:markup-content-value (lsp:hover-contents hover))))

(let ((waited 0))
  (while (and (= 0 (hash-table-count (lsp-diagnostics t))) (< waited 50))
    (accept-process-output nil 0.1)
    (setq waited (1+ waited))))
(maphash (lambda (_file diagnostics)
           (dolist (diagnostic diagnostics)
             (probe-say "diagnostic %s" (lsp:diagnostic-message diagnostic))))
         (lsp-diagnostics t))
(probe-choices #'lsp-completion-at-point)
(probe-parameter-completions #'lsp-completion-at-point)
(lsp-workspace-shutdown (car (lsp-workspaces)))
(kill-emacs 0)
